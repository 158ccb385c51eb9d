// libFuzzer target for the design-file reader. Whatever the bytes, ParseDesign either raises
// one RuntimeError that names the file, or gives a design that a document takes as it is
// and that writes out and reads back to the same design and the same bytes.

#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "basics/RuntimeError.h"
#include "design/DesignFile.h"
#include "design/Document.h"

namespace {

const QString Name = QStringLiteral("fuzz.orbl");

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "design file fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fonts and pictures need a GUI application, though no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    static int argc = 1;
    static char name[] = "fuzz_design_file";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    // Damaged pictures make the image readers talk; only a fatal message matters here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    design::DesignData read;
    try {
        read = design::ParseDesign(bytes, Name);
    } catch (const basics::RuntimeError& e) {
        if (!e.Description().contains(Name)) Fault("a message does not name the file");
        return 0;
    }

    const QByteArray written = design::SerializeDesign(read);
    design::DesignData again;
    try {
        again = design::ParseDesign(written, Name);
    } catch (const basics::RuntimeError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Description()));
        Fault("a design read does not read again once written");
    }
    if (!(again == read)) Fault("a design written and read again is another design");
    if (design::SerializeDesign(again) != written) Fault("writing is not byte-exact");

    design::Document document;
    try {
        document.Assign(read);
    } catch (const basics::RuntimeError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Description()));
        Fault("a design read is refused by the document");
    }
    if (!(document.Data() == read)) Fault("the document holds another design than was read");
    return 0;
}
