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

const char* const kGame = kSampleGame;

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
