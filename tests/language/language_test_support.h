// Deals for the language's tests, written as a PBN Deal tag value.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "language/expression.h"
#include "library/deal.h"
#include "library/pbn_form.h"
#include "library/pbn_tags.h"
#include "library/record_writer.h"

namespace kestro_test {

inline kestro::Deal DealFromPbn(const std::string& value, const kestro::TrickTable& tricks = {}) {
  kestro::CardHolders cards{};
  EXPECT_EQ(kestro::ParsePbnDeal(value, cards), nullptr) << value;
  uint8_t record[kestro::kBinaryRecordLength];
  kestro::EncodeBinaryRecord(cards, tricks, record);
  kestro::Deal deal;
  EXPECT_EQ(kestro::DecodeBinaryRecord(record, deal), nullptr);
  return deal;
}

// The compiled expression, or a test failure with the error.
inline kestro::language::Expression Compiled(const std::string& text) {
  auto result = kestro::language::CompileExpression(text, "test");
  if (auto* error = std::get_if<kestro::language::SourceError>(&result)) {
    ADD_FAILURE() << error->Format();
    return std::get<kestro::language::Expression>(kestro::language::CompileExpression("0", "test"));
  }
  return std::get<kestro::language::Expression>(std::move(result));
}

}  // namespace kestro_test
