#include "support/MiniJson.h"

#include <cstdlib>
#include <stdexcept>

namespace {

class TParser {
public:
  explicit TParser(const std::string& Text) : S_(Text) {}

  TJson Document() {
    TJson V = Value();
    Space();
    if (P_ != S_.size()) Fail("text after the value");
    return V;
  }

private:
  [[noreturn]] void Fail(const std::string& What) const {
    throw std::runtime_error("JSON: " + What + " at offset " + std::to_string(P_));
  }

  void Space() {
    while (P_ < S_.size() && (S_[P_] == ' ' || S_[P_] == '\n' || S_[P_] == '\r' || S_[P_] == '\t')) ++P_;
  }

  bool Take(char C) {
    Space();
    if (P_ < S_.size() && S_[P_] == C) {
      ++P_;
      return true;
    }
    return false;
  }

  void Expect(char C) {
    if (!Take(C)) Fail(std::string("'") + C + "' expected");
  }

  bool Word(const char* W) {
    std::string Text(W);
    if (S_.compare(P_, Text.size(), Text) != 0) return false;
    P_ += Text.size();
    return true;
  }

  TJson Value() {
    Space();
    if (P_ >= S_.size()) Fail("value expected");
    TJson V;
    char C = S_[P_];
    if (C == '{') {
      ++P_;
      V.Kind = TJson::Object;
      if (Take('}')) return V;
      do {
        Space();
        std::string Key = StringText();
        Expect(':');
        V.Fields[Key] = Value();
      } while (Take(','));
      Expect('}');
    } else if (C == '[') {
      ++P_;
      V.Kind = TJson::Array;
      if (Take(']')) return V;
      do V.Items.push_back(Value());
      while (Take(','));
      Expect(']');
    } else if (C == '"') {
      V.Kind = TJson::String;
      V.StringValue = StringText();
    } else if (Word("true")) {
      V.Kind = TJson::Bool;
      V.BoolValue = true;
    } else if (Word("false")) {
      V.Kind = TJson::Bool;
    } else if (Word("null")) {
      V.Kind = TJson::Null;
    } else {
      const char* Begin = S_.c_str() + P_;
      char* End = nullptr;
      V.Kind = TJson::Number;
      V.NumberValue = std::strtod(Begin, &End);
      if (End == Begin) Fail("value expected");
      P_ += static_cast<size_t>(End - Begin);
    }
    return V;
  }

  unsigned Hex4() {
    if (P_ + 4 > S_.size()) Fail("short \\u escape");
    unsigned V = static_cast<unsigned>(std::stoul(S_.substr(P_, 4), nullptr, 16));
    P_ += 4;
    return V;
  }

  static void PutUtf8(std::string& Out, unsigned Cp) {
    if (Cp < 0x80) {
      Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
      Out += static_cast<char>(0xC0 | (Cp >> 6));
      Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
      Out += static_cast<char>(0xE0 | (Cp >> 12));
      Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | (Cp >> 18));
      Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
      Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
  }

  std::string StringText() {
    if (P_ >= S_.size() || S_[P_] != '"') Fail("string expected");
    ++P_;
    std::string Out;
    for (;;) {
      if (P_ >= S_.size()) Fail("unterminated string");
      char C = S_[P_++];
      if (C == '"') return Out;
      if (C != '\\') {
        Out += C;
        continue;
      }
      if (P_ >= S_.size()) Fail("unterminated escape");
      char E = S_[P_++];
      switch (E) {
        case 'n': Out += '\n'; break;
        case 't': Out += '\t'; break;
        case 'r': Out += '\r'; break;
        case 'b': Out += '\b'; break;
        case 'f': Out += '\f'; break;
        case 'u': {
          unsigned Cp = Hex4();
          // A surrogate pair stands for one code point above U+FFFF.
          if (Cp >= 0xD800 && Cp < 0xDC00 && S_.compare(P_, 2, "\\u") == 0) {
            P_ += 2;
            Cp = 0x10000 + ((Cp - 0xD800) << 10) + (Hex4() - 0xDC00);
          }
          PutUtf8(Out, Cp);
          break;
        }
        default: Out += E;  // \" \\ \/
      }
    }
  }

  const std::string& S_;
  size_t P_ = 0;
};

}  // namespace

const TJson& TJson::operator[](const std::string& Key) const {
  auto It = Fields.find(Key);
  if (It == Fields.end()) throw std::runtime_error("JSON: no field \"" + Key + "\"");
  return It->second;
}

TJson ParseJson(const std::string& Text) { return TParser(Text).Document(); }
