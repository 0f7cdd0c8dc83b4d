#include "documents/formats/qr_code.hpp"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace documents {

QrCode encode_qr(std::string_view text) {
    const std::string terminated(text);
    if (terminated.find('\0') != std::string::npos)
        throw std::runtime_error("a QR code text cannot hold a NUL byte");
    // Case-sensitive, with the eight-bit mode as the hint: the encoder takes
    // the numeric and alphanumeric runs in their own, shorter modes.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(terminated.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        throw std::runtime_error(std::string("cannot encode the QR code: ") +
                                 std::strerror(errno ? errno : EINVAL));
    QrCode qr;
    qr.size = code->width;
    const std::size_t count =
        static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    qr.dark.resize(count);
    // Bit 0 of each byte tells a dark module.
    for (std::size_t i = 0; i < count; ++i)
        qr.dark[i] = (code->data[i] & 1) != 0;
    return qr;
}

}  // namespace documents
