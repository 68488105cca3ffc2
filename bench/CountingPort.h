// A graphics port that only counts the calls, for benchmarks of drawing paths.
#pragma once

#include "ui/GraphicsPort.h"

namespace tern_bench {

// Every override drops its arguments unread and adds one to a shared total, so a drawing path run
// against it costs little beyond the virtual calls themselves.
class CountingPort : public host::GraphicsPort {
public:
    void Save() override { ++calls; }
    void Restore() override { ++calls; }
    void Concat(const host::PMMatrix&) override { ++calls; }
    void SetRGBColor(double, double, double) override { ++calls; }
    void SetOpacity(double) override { ++calls; }
    void SetLineWidth(double) override { ++calls; }
    void NewPath() override { ++calls; }
    void MoveTo(double, double) override { ++calls; }
    void LineTo(double, double) override { ++calls; }
    void CurveTo(double, double, double, double) override { ++calls; }
    void CurveTo(double, double, double, double, double, double) override { ++calls; }
    void ClosePath() override { ++calls; }
    void Stroke() override { ++calls; }
    void Fill() override { ++calls; }
    void StrokeRect(const host::PMRect&) override { ++calls; }
    void FillRect(const host::PMRect&) override { ++calls; }
    void SelectFont(const host::HostFont*, double) override { ++calls; }
    void ShowText(const std::wstring&, double, double) override { ++calls; }
    void DrawImage(const host::RGBImage&, const host::PMRect&) override { ++calls; }
    // Nothing here resets the total, so compare its value before and after a run or use a new
    // port; Save, FillRect and Restore on a new one leave 3. It is a plain long, so draw from one
    // thread at a time.
    long calls = 0;
};

} // namespace tern_bench
