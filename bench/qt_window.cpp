// The window's two heaviest clicks, offscreen: Verify (replay, the three pictures each loaded
// once from its file, and the repaint) and New (the empty square loaded once more for the reset,
// then a verification).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "sheets.h"
#include "window/form.h"
#include "window/qt/main_window.h"
#include "window/qt/qt_platform.h"

namespace {

using namespace velmo;
using namespace velmo::test;

// The pictures from the source tree's bitmaps/.
class SourcePlatform : public qt::QtPlatform {
public:
    std::string ProgramDirectory() override { return VELMO_TEST_DATA_DIR "/../.."; }
};

const char* const kGame =
    "F5D6C3D3C4F4F6G5E6F7D7C5G3F3C6E7F8B4G6B6E8C7H4C8B3D2D8G8A4A5"
    "A3B5G4E3F2G2E2E1C1D1H1G1C2F1G7B2A1A2B1H8H7H6H5H2H3A6A7A8B7B8";

struct ShownWindow {
    SourcePlatform platform;
    qt::MainWindow window{&platform};
    ShownWindow() {
        if (!window.Load()) std::abort();
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (!window.windowHandle()->isExposed() && waited.elapsed() < 5000) {
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }
};

// Paints what the click changed, as the event loop would before the next event.
void Repaint() { QApplication::processEvents(); }

void BM_VerifyClick(benchmark::State& state) {
    ShownWindow w;
    WriteSheet(w.window.form().Ref(), SheetFromMoves(kGame));
    for (auto _ : state) {
        w.window.form().Verify_Click();
        Repaint();
    }
    benchmark::DoNotOptimize(w.window.form().Game().LastValidMove);
}
BENCHMARK(BM_VerifyClick)->Unit(benchmark::kMillisecond);

void BM_NewClick(benchmark::State& state) {
    ShownWindow w;
    const SheetTexts game = SheetFromMoves(kGame);
    for (auto _ : state) {
        state.PauseTiming();
        WriteSheet(w.window.form().Ref(), game);
        w.window.form().Verify_Click();
        Repaint();
        state.ResumeTiming();
        w.window.form().Reset_Click();
        Repaint();
    }
    benchmark::DoNotOptimize(w.window.form().Game().LastValidMove);
}
BENCHMARK(BM_NewClick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
