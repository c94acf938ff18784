// Every fixed text of the comparison window, English and Japanese side by side: its
// caption and status lines, the table's headings, the chart's axes and hover text, and
// the titles of its save dialogs.
#pragma once

#include <QString>

#include "base/interface_language.h"

namespace kestro::ui {

// Every text of the window.
struct CompareTexts {
  const char* caption;
  const char* starting;  // %1 file
  const char* reading;   // %1 file, %2 done, %3 total
  const char* done;      // %1 file, %2 deals
  const char* cancelled;
  const char* failed;    // %1 message
  const char* count;
  const char* kindPrefix[2];  // notrump, suit column prefix
  const char* measures[6];
  const char* kinds[2];
  const char* target;  // %1 tricks
  const char* ownUnits;
  const char* percentile;
  const char* copyTable;
  const char* saveTable;
  const char* saveChart;
  const char* copyChart;
  const char* rateAxis;
  const char* valueAxis;       // %1 the scale
  const char* percentileAxis;
  const char* points;
  const char* pointText;       // %1 count, %2 value, %3 rate, %4 low, %5 high, %6 hands
  const char* percentilePart;  // %1 percentile
  const char* saveTableTitle;
  const char* saveChartTitle;
  const char* kindLabel;    // the labels of the chart's boxes: kind, target, axis
  const char* targetLabel;
  const char* axisLabel;
};

extern const InEachLanguage<CompareTexts> kCompareTexts;

inline QString CompareText(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace kestro::ui

namespace kestro::ui {

// The texts of the comparison window's boxes that choose the hands and add counts of
// the user's own.
struct PopulationTexts {
  const char* condition;         // the condition box's label
  const char* conditionHint;     // shown in the empty box
  const char* rule;              // the contract rule's label
  const char* rules[7];          // parts, notrump, fit, spades, hearts, diamonds, clubs
  const char* counts;            // the counts box's label
  const char* countsHint;
  const char* apply;
  const char* conditionError;    // %1 line, %2 column, %3 message
  const char* countsError;       // %1 line, %2 column, %3 message
  const char* needsLibrary;      // shown beside Compare when the hands are not the program's own
};

extern const InEachLanguage<PopulationTexts> kPopulationTexts;

}  // namespace kestro::ui
