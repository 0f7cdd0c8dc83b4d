/*
 * Reads the sign-off attached to a PDF together with two digests of its pages: the one recorded in
 * the document information and one computed now from the page contents. read_sign_off() returns
 * both next to the payload without comparing them, which is left to the caller. A PDF without the
 * attachment gives nullopt, while one that cannot be read throws.
 */
#include "documents/formats/pdf_sign_off_reader.hpp"

// qpdf's own smart pointer is gone from its interface: std::shared_ptr only.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QCryptographicHash>

#include <stdexcept>

namespace documents {

namespace {

// Works on the data with its filters undone, so the digest depends on what a stream holds and not
// on how it was compressed.
std::string stream_data(QPDFObjectHandle stream) {
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// Every content stream of every page, decoded, one after the other, as the
// writer hashed them.
std::string pages_digest(QPDF& pdf) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
        for (QPDFObjectHandle& content : page.getPageContents()) {
            const std::string data = stream_data(content);
            digest.addData(QByteArrayView(data.data(), static_cast<qsizetype>(data.size())));
        }
    return digest.result().toHex().toStdString();
}

// Empty when there is no information dictionary, no such key or a value that is not a string.
std::string recorded_digest(QPDF& pdf) {
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (!info.isDictionary())
        return {};
    QPDFObjectHandle value = info.getKey(std::string("/") + PAGES_DIGEST_KEY);
    return value.isString() ? value.getUTF8Value() : std::string();
}

}  // namespace

std::optional<AttachedSignOff> read_sign_off(const std::filesystem::path& path) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        pdf.processFile(path.c_str());
        QPDFEmbeddedFileDocumentHelper files(pdf);
        const auto attached = files.getEmbeddedFile(SIGN_OFF_ATTACHMENT);
        if (!attached)
            return std::nullopt;
        QPDFObjectHandle stream = attached->getEmbeddedFileStream();
        if (!stream.isStream())
            return std::nullopt;
        AttachedSignOff found;
        found.payload_json = stream_data(stream);
        found.recorded_pages_digest = recorded_digest(pdf);
        found.pages_digest = pages_digest(pdf);
        return found;
    } catch (const std::runtime_error&) {
        // qpdf's own QPDFExc is a std::runtime_error and passes through with its type intact. This
        // handler has to stand before the general one, which turns other exceptions into a
        // runtime_error naming the file, so callers need to catch only one type.
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

}  // namespace documents
