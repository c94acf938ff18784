// Axes of the windows' charts ticked at round numbers: a step of 1, 2 or 5 times a power
// of ten that cuts the range into at most eight, the ticks at its multiples, so the
// labels read 15, 20, 25 or -0.4, -0.2, 0 rather than wherever the range happens to start.
#pragma once

class QValueAxis;

namespace kestro::ui {

// A round step for a span: at most eight steps fill it.
double RoundStep(double span);
// The axis from `from` to `to`, ticked at multiples of the round step.
void RoundTicks(QValueAxis* axis, double from, double to);

}  // namespace kestro::ui
