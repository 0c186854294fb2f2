// The error box and the decoding of a code for the decode command.
#include "uco.h"

#include <cstdarg>
#include <cstring>

namespace {

// Where a box is being written; one of stream and buffer is set.
struct BoxTarget {
    FILE *stream;
    char *buffer;
    std::size_t size;
    std::size_t used;
};

// Appends to whichever target is set. In a buffer, used never passes size - 1, so the terminator
// keeps its place and text beyond that is dropped without an error.
void box_put(BoxTarget *target, const char *text)
{
    if (target->stream) {
        QALuco_fout(target->stream, "%s", text);
        return;
    }
    std::size_t length = std::strlen(text);
    std::size_t room = target->size - 1 - target->used;
    if (length > room)
        length = room; // a full buffer keeps what fits
    std::memcpy(target->buffer + target->used, text, length);
    target->used += length;
    target->buffer[target->used] = '\0';
}

void box_border(BoxTarget *target)
{
    char line[UCO_BOX_LINE + 2];
    std::memset(line, '*', UCO_BOX_LINE);
    line[UCO_BOX_LINE] = '\n';
    line[UCO_BOX_LINE + 1] = '\0';
    box_put(target, line);
}

// Callback for QALuco_box_wrap. The precision limits the read to length bytes, so text need not be
// terminated there; the width pads a short row so that the right-hand stars line up.
void box_line(void *context, const char *text, std::size_t length)
{
    char line[UCO_BOX_LINE + 2];
    std::snprintf(line, sizeof line, "*   %-*.*s   *\n", (int)UCO_BOX_TEXT, (int)length, text);
    box_put(static_cast<BoxTarget *>(context), line);
}

void box_text(BoxTarget *target, const char *text)
{
    QALuco_box_wrap(text, box_line, target);
}

const char *text_or_error(unsigned number, const char *fallback)
{
    const char *text = QALuco_msg_or(number, fallback);
    return text ? text : fallback;
}

} // namespace

unsigned QALuco_error_box(FILE *stream, char *buffer, std::size_t size, unsigned heading, unsigned detail,
                          unsigned code, const char *context, unsigned text, int closing)
{
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_error_box(0x%x, 0x%x)\n", heading, code);
    BoxTarget target = {stream, buffer, size, 0};
    volatile unsigned raised = 0;
    QALUCO_ARM(raised);
    // A raise after the arming arrives here with its code, which becomes the return value; this
    // way out has to disarm as the normal one does.
    if (raised != 0) {
        QALUCO_DISARM();
        QALUCO_TRACE(QALuco_debug_uco, "QALuco_error_box returns 0x%x\n", (unsigned)raised);
        return raised;
    }
    // Exactly one target must be given: both or neither make the two tests equal. A zero size is
    // refused too, since size - 1 in box_put would wrap to a huge room.
    if ((stream == nullptr) == (buffer == nullptr) || (buffer != nullptr && size == 0))
        QALuco_raise(QALE_INTERNAL);
    if (buffer)
        buffer[0] = '\0';

    box_border(&target);

    char first[1024];
    const char *detail_text;
    if (detail != 0) {
        detail_text = QALuco_msg(detail);
    } else {
        detail_text = QALXcom_error_code(code);
        if (detail_text == nullptr)
            detail_text = "";
    }
    int n = std::snprintf(first, sizeof first, "%s: %s ", text_or_error(heading, "Error"), detail_text);
    // n is the length the text wanted, so the number is added only when the text fitted; otherwise
    // first + n would lie outside the array. Negative codes show their bit pattern, -1982955510 as
    // (0x89ce800a), others are decimal.
    if (n >= 0 && (std::size_t)n < sizeof first) {
        if ((int)code < 0)
            std::snprintf(first + n, sizeof first - (std::size_t)n, "(0x%x)", code);
        else
            std::snprintf(first + n, sizeof first - (std::size_t)n, "(%d)", (int)code);
    }
    box_text(&target, first);

    if (context != nullptr && context[0] != '\0') {
        box_text(&target, "");
        box_text(&target, context);
    }
    box_text(&target, "");
    box_text(&target, QALuco_msg(text != 0 ? text : code));
    if (closing)
        box_border(&target);

    QALUCO_DISARM();
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_error_box returns 0\n");
    return 0;
}

int QALuco_decode(int code, QALXprint_fn out)
{
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_decode(%d)\n", code);
    unsigned heading = 0, detail = 0, text = 0;
    if (code < 0) {
        // Bits 16 to 26 choose the heading: for 0x89ce800a the upper half 0x89ce, masked with
        // 0x7ff, gives 462. detail and text stay 0, so the box takes both from the code itself.
        switch (((unsigned)code >> 16) & 0x7ff) {
        case 461: heading = 0x89ce98e3u; break;
        case 462: heading = 0x89cea213u; break;
        case 660: heading = 0x89ce9333u; break;
        default: break;
        }
    } else {
        heading = 0x89ce933bu;
        switch (code) {
        case 0: detail = 0x89ce9343u; text = 0x89ce934bu; break;
        case 100: detail = 0x89ce9353u; text = 0x89ce935bu; break;
        case 200: detail = 0x89ce9363u; text = 0x89ce936bu; break;
        case 201: detail = 0x89ce9373u; text = 0x89ce937bu; break;
        // Withdraws the heading set above, so an unlisted code prints nothing and returns 0.
        default: heading = 0; break;
        }
    }
    if (heading == 0) {
        QALUCO_TRACE(QALuco_debug_uco, "QALuco_decode returns 0\n");
        return 0;
    }
    // Shared by all calls: the next decoding overwrites it.
    static char box[QALUCO_DECODE_SIZE];
    QALuco_error_box(nullptr, box, sizeof box, heading, detail, (unsigned)code, nullptr, text, 1);
    out("%s", box);
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_decode returns 1\n");
    return 1;
}
