// Every text of the session window (File › Open a session…) that the report does not
// share with it, both languages side by side; the report's words (sessions/
// session_report_texts.h) name the boards, seats and columns in both.
#pragma once

#include "base/interface_language.h"

namespace kestro::ui {

struct SessionTexts {
  const char* caption;        // %1 the event or the file
  const char* openTitle;      // the file dialog
  const char* pbnFilter;
  const char* reading;        // %1 the files
  const char* solving;        // %1 solved, %2 to solve
  const char* failed;         // %1 the message
  const char* ready;          // %1 event, %2 boards, %3 results, %4 scoring
  const char* solvedBoards;   // %1 boards solved
  const char* pair;
  const char* noPair;
  const char* saveReport;
  const char* saveReportTitle;
  const char* htmlFilter;
  const char* saveCsv;
  const char* saveCsvTitle;
  const char* boardsList;     // the list's accessible name
};

inline constexpr InEachLanguage<SessionTexts> kSessionTexts = {
    {"Session: %1",
     "Open a session",
     "PBN files (*.pbn *.PBN)",
     "Reading %1…",
     "Solving double dummy: %1 of %2 boards…",
     "The session cannot be read: %1",
     "%1: %2 boards, %3 results, %4",
     "%1 boards solved here (the files gave no double-dummy tricks).",
     "&Pair:",
     "(every pair)",
     "&Save report…",
     "Save the session's report",
     "Web page (*.html)",
     "Save &CSV…",
     "Save the session as CSV",
     "Boards"},
    {"セッション: %1",
     "セッションを開く",
     "PBN ファイル (*.pbn *.PBN)",
     "%1 を読んでいます…",
     "ダブルダミーを解析しています: %2 ボード中 %1…",
     "セッションを読めません: %1",
     "%1: %2 ボード, %3 結果, %4",
     "%1 ボードをここで解析しました (ファイルにダブルダミーのトリック数がありません).",
     "ペア(&P):",
     "(全ペア)",
     "レポートを保存(&S)…",
     "セッションのレポートを保存",
     "ウェブページ (*.html)",
     "CSV を保存(&C)…",
     "セッションを CSV で保存",
     "ボード"},
};

}  // namespace kestro::ui
