// The language of the program's texts, English or Japanese: its windows and messages,
// and the headings of the text files it writes. Texts that differ by language stand side
// by side in an InEachLanguage, English first, and are picked by the language.
#pragma once

namespace kestro {

enum class Language { kEnglish, kJapanese };

constexpr Language OtherLanguage(Language language) {
  return language == Language::kEnglish ? Language::kJapanese : Language::kEnglish;
}

// One value for each language:
//   constexpr InEachLanguage<const char*> kClose = {"Close", "閉じる"};
//   button->setText(kClose[language]);
template <typename T>
struct InEachLanguage {
  T english;
  T japanese;

  constexpr const T& operator[](Language language) const {
    return language == Language::kJapanese ? japanese : english;
  }
  constexpr T& operator[](Language language) { return language == Language::kJapanese ? japanese : english; }
};

}  // namespace kestro
