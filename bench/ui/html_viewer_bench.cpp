// What the HTML viewer costs for the largest text it takes (the beginning of a 10 MB text):
// parsing and layout, a new layout when the window is resized, and painting one screenful.
#include "ui/html_wnd.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QString& TenMegabytes()
{
    static const QString text = QStringLiteral("lorem ipsum <b>dolor</b> sit amet ").repeated(10 * 1024 * 1024 / 34);
    return text;
}

void SetLargeText(benchmark::State& state)
{
    CHTMLWnd viewer;
    viewer.resize(600, 400);
    viewer.show();
    for (auto _ : state)
        viewer.Control().SetHtml(TenMegabytes());
}
BENCHMARK(SetLargeText)->Unit(benchmark::kMillisecond);

void RelayoutOnResize(benchmark::State& state)
{
    CHTMLWnd viewer;
    viewer.resize(600, 400);
    viewer.show();
    viewer.Control().SetHtml(TenMegabytes());
    int width = 600;
    for (auto _ : state) {
        width = width == 600 ? 500 : 600;
        viewer.resize(width, 400);
        viewer.Control().Relayout();
    }
}
BENCHMARK(RelayoutOnResize)->Unit(benchmark::kMillisecond);

void PaintScreenful(benchmark::State& state)
{
    CHTMLWnd viewer;
    viewer.resize(600, 400);
    viewer.show();
    viewer.Control().SetHtml(TenMegabytes());
    QImage target(600, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        viewer.Control().Paint(painter, QRect(0, 0, 600, 400));
    }
}
BENCHMARK(PaintScreenful)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
