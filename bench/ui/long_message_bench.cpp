// How long a message box of a megabyte of text takes from the call until it shows (goal: under a second),
// for a script's alert and for the rename run's error prompt.
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

const QString& Megabyte()
{
    static const QString text = QStringLiteral("ab ").repeated(1024 * 1024 / 3);
    return text;
}

// Closes the box as soon as it shows: what is timed is building, measuring and showing it.
void CloseOnShow()
{
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->done(0);
        else
            CloseOnShow();
    });
}

void AlertOfAMegabyte(benchmark::State& state)
{
    for (auto _ : state) {
        CloseOnShow();
        ShowSystemMessageBox(nullptr, Megabyte(), QStringLiteral("Alert"), kMbOk);
    }
}
BENCHMARK(AlertOfAMegabyte)->Unit(benchmark::kMillisecond);

void RenameErrorOfAMegabyte(benchmark::State& state)
{
    const QString text = Megabyte() + QStringLiteral("\n\nIgnore this error and continue processing?");
    for (auto _ : state) {
        CloseOnShow();
        ExtendedMessageBox(nullptr, text, QString(), kMbIgnoreIgnoreAllCancel | kMbIconError | kMbNoSound);
    }
}
BENCHMARK(RenameErrorOfAMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
