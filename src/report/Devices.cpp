#include "Devices.h"

#include <stdexcept>

#include "pdf/PdfDocument.h"
#include "pdf/TrueTypeSubset.h"
#include "platform/io/AtomicFile.h"

namespace report {

struct PdfFileSink::Impl {
    Impl(io::WriterFile into, const QString& title)
        : file(std::move(into)), document(file->device(), title) {}
    io::WriterFile file;
    pdf::PdfDocument document;
    double emptyWidthMm = 0, emptyHeightMm = 0;
    std::string failure;  // once the file has failed, every later call fails the same way

    // A font that cannot be embedded fails the file, naming it.
    template <typename Step>
    void run(Step step);
};

PdfFileSink::PdfFileSink(const QString& path, double pageWidthMm, double pageHeightMm,
                         const QString& title)
    : impl_(std::make_unique<Impl>(io::WriterFile(path), title)) {
    impl_->emptyWidthMm = pageWidthMm;
    impl_->emptyHeightMm = pageHeightMm;
}

PdfFileSink::PdfFileSink(io::AtomicFile& file, double pageWidthMm, double pageHeightMm,
                         const QString& title)
    : impl_(std::make_unique<Impl>(io::WriterFile(file), title)) {
    impl_->emptyWidthMm = pageWidthMm;
    impl_->emptyHeightMm = pageHeightMm;
}

// An unfinished file removes its temporary copy.
PdfFileSink::~PdfFileSink() = default;

template <typename Step>
void PdfFileSink::Impl::run(Step step) {
    if (!failure.empty()) throw io::FileWriteError(failure);
    try {
        step();
    } catch (const pdf::FontEmbeddingError& e) {
        file->discard();
        failure = ("cannot write " + file->target()).toStdString() + ": " + e.what();
        throw io::FileWriteError(failure);
    }
}

void PdfFileSink::addPage(Page&& page) {
    impl_->run([&] { impl_->document.addPage(page); });
}

void PdfFileSink::finish() {
    impl_->run([&] { impl_->document.finish(impl_->emptyWidthMm, impl_->emptyHeightMm); });
    impl_->file.finish();  // checks every write
}

}  // namespace report
