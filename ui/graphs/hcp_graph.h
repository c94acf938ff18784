// The HCP frequency graph: the observed share of each combined HCP of West-East as bars
// for 1..39, and the theoretical distribution as a black line with circles, drawn at once.
#pragma once

#include <array>

#include <QColor>
#include <QString>

#include "base/interface_language.h"
#include "tally/tally.h"
#include "ui/shared/graph_canvas.h"

namespace kestro::ui {

// The observed fractions; all 0 when no hand was counted.
std::array<float, kPointColumns> ObservedFractions(const HcpFrequency& frequency);

void DrawHcpFrequencyGraph(GraphCanvas& p, const HcpFrequency& frequency, const HcpDistribution& theory,
                           Language language, const InEachLanguage<QString>& fonts);

// A distribution over 0..40 as a line with circles.
void DrawCurve2(GraphCanvas& p, const std::array<float, kPointColumns>& values, const QColor& colour);

}  // namespace kestro::ui
