// The terminal key decoder: bytes as terminals send them in, BIOS key words out.
#include "terminal/terminal_keys.h"
#include "pc/key_codes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using platform::KeyDecoder;
namespace key = platform::key;
using Keys = std::vector<uint16_t>;

// Writes key words as text so that a failed comparison shows them in hexadecimal: {0x1E61, 0x3062}
// becomes "1E61 3062 " and no keys become an empty string. Each word takes four digits, a space
// and the terminating zero, six of the buffer's eight bytes.
std::string hex(const Keys& keys) {
  std::string s;
  for (uint16_t k : keys) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X ", k);
    s += buffer;
  }
  return s;
}

struct Case {
  const char* name;
  std::string bytes;
  Keys keys;
};

// Each case gets a new decoder, so a sequence left unfinished by one case cannot swallow the start
// of the next. The expected keys include what the end of the input settles, such as a lone Esc.
void check(const std::vector<Case>& cases, bool utf8 = true) {
  for (const Case& c : cases) {
    KeyDecoder decoder(utf8);
    EXPECT_EQ(hex(decoder.decode(c.bytes)), hex(c.keys)) << c.name;
  }
}

// Different terminals' bytes for one key must give the same word, while the pad's + and - must
// stay distinct from the main ones. A word holds the scan code in its high byte and the character
// in its low byte: y is 0x1579, scan code 15h and character 79h.
TEST(KeyDecoderTest, KeysTheProgramActsOn) {
  check({
      {"Up, normal mode", "\x1b[A", {key::Up}},
      {"Down, application mode", "\x1bOB", {key::Down}},
      {"Right", "\x1b[C", {key::Right}},
      {"Left, application mode", "\x1bOD", {key::Left}},
      {"Home, xterm", "\x1b[H", {key::Home}},
      {"Home, application mode", "\x1bOH", {key::Home}},
      {"Home, VT220", "\x1b[1~", {key::Home}},
      {"Home, rxvt", "\x1b[7~", {key::Home}},
      {"End, xterm", "\x1b[F", {key::End}},
      {"End, VT220", "\x1b[4~", {key::End}},
      {"End, rxvt", "\x1b[8~", {key::End}},
      {"PgUp", "\x1b[5~", {key::PgUp}},
      {"PgDn", "\x1b[6~", {key::PgDn}},
      {"Ins", "\x1b[2~", {key::Ins}},
      {"Del", "\x1b[3~", {key::Del}},
      {"F3, xterm", "\x1bOR", {key::F3}},
      {"F3, VT220", "\x1b[13~", {key::F3}},
      {"F3, Linux console", "\x1b[[C", {key::F3}},
      {"F4", "\x1bOS", {key::F4}},
      {"F10", "\x1b[21~", {key::F10}},
      {"Tab", "\t", {key::Tab}},
      {"Shift-Tab", "\x1b[Z", {key::ShiftTab}},
      {"Backspace as DEL", "\x7f", {key::Backspace}},
      {"Backspace as ^H", "\x08", {key::Backspace}},
      {"Enter", "\r", {key::Enter}},
      {"Esc alone", "\x1b", {key::Esc}},
      {"pad +", "\x1bOk", {key::PadPlus}},
      {"pad -", "\x1bOm", {key::PadMinus}},
      {"main +", "+", {key::Plus}},
      {"main -", "-", {key::Minus}},
      {"Y", "Y", {key::Y}},
      {"y", "y", {key::y}},
  });
}

// A control letter keeps its letter's scan code: a is 0x1E61 and Ctrl-A is 0x1E01. The Ctrl-@ case
// builds its string with an explicit length, because a zero byte in a plain literal would end it
// and leave no input.
TEST(KeyDecoderTest, ControlLettersAndOtherFunctionKeys) {
  check({
      {"Ctrl-A", "\x01", {0x1E01}},
      {"Ctrl-C", "\x03", {0x2E03}},
      {"Ctrl-J is not Enter", "\n", {0x240A}},
      {"Ctrl-S", "\x13", {0x1F13}},
      {"Ctrl-Z", "\x1a", {0x2C1A}},
      {"Ctrl-@", std::string(1, '\0'), {0x0300}},
      {"Ctrl-]", "\x1d", {0x1B1D}},
      {"F1", "\x1bOP", {key::F1}},
      {"F2, VT220", "\x1b[12~", {0x3C00}},
      {"F5", "\x1b[15~", {0x3F00}},
      {"F6", "\x1b[17~", {0x4000}},
      {"F9", "\x1b[20~", {0x4300}},
      {"F11", "\x1b[23~", {key::F11}},
      {"F12", "\x1b[24~", {key::F12}},
      {"F5, Linux console", "\x1b[[E", {0x3F00}},
      {"pad *", "\x1bOj", {0x372A}},
      {"pad /", "\x1bOo", {0x352F}},
      {"pad Enter", "\x1bOM", {key::Enter}},
      {"pad 7 with Num Lock", "\x1bOw", {0x4737}},
      {"pad 0", "\x1bOp", {0x5230}},
      {"pad .", "\x1bOn", {0x532E}},
      {"space", " ", {0x3920}},
      {"digit", "7", {0x0837}},
  });
}

// The modifier parameter is one plus a sum of Shift 1, Alt 2 and Ctrl 4. So 5 is Ctrl, 6 is Ctrl
// with Shift and counts as Ctrl, and 7 is Ctrl with Alt and counts as Alt. The Alt-1 and Alt-0
// literals are split because a hexadecimal escape would otherwise take the digit as part of
// itself.
TEST(KeyDecoderTest, ModifiersGiveTheBiosCombinations) {
  check({
      {"Shift-Up is Up", "\x1b[1;2A", {key::Up}},
      {"Ctrl-Left", "\x1b[1;5D", {0x7300}},
      {"Ctrl-Right", "\x1b[1;5C", {0x7400}},
      {"Ctrl-Home", "\x1b[1;5H", {0x7700}},
      {"Ctrl-PgUp", "\x1b[5;5~", {0x8400}},
      {"Ctrl-PgDn", "\x1b[6;5~", {0x7600}},
      {"Alt-Up", "\x1b[1;3A", {0x9800}},
      {"Shift-Del is Del", "\x1b[3;2~", {key::Del}},
      {"Shift-F1", "\x1b[1;2P", {0x5400}},
      {"Shift-F1, old xterm", "\x1bO2P", {0x5400}},
      {"Ctrl-F3", "\x1b[1;5R", {0x6000}},
      {"Alt-F10", "\x1b[21;3~", {0x7100}},
      {"Shift-F10", "\x1b[21;2~", {0x5D00}},
      {"Ctrl-Alt beats Ctrl: Alt-F4", "\x1b[1;7S", {0x6B00}},
      {"Shift-F12", "\x1b[24;2~", {0x8800}},
      {"Ctrl-Shift-Up is Ctrl-Up", "\x1b[1;6A", {0x8D00}},
      {"rxvt Shift-Up", "\x1b[a", {key::Up}},
      {"rxvt Ctrl-Left", "\x1bOd", {0x7300}},
      {"rxvt Shift-Del", "\x1b[3$", {key::Del}},
      {"rxvt Ctrl-PgUp", "\x1b[5^", {0x8400}},
      {"Alt-x", "\x1bx", {0x2D00}},
      {"Alt-X", "\x1bX", {0x2D00}},
      {"Alt-1",
       "\x1b"
       "1",
       {0x7800}},
      {"Alt-0",
       "\x1b"
       "0",
       {0x8100}},
  });
}

// A sequence that means nothing here is dropped whole: none of its bytes reach
// the program as Esc or as typed characters.
TEST(KeyDecoderTest, UnknownSequencesAreDroppedWhole) {
  // Dropping must also stop at the right byte. After 100 digits the final ~ still belongs to the
  // sequence, and only the x is typed. A control byte or a new Esc inside a sequence ends it and
  // then counts itself, so "\x1b[1\r" still gives Enter. Input that stops inside a sequence gives
  // nothing, unlike a lone Esc.
  check({
      {"Ctrl-Enter in CSI u form", "\x1b[13;5u", {}},
      {"modifyOtherKeys", "\x1b[27;5;13~", {}},
      {"focus in", "\x1b[I", {}},
      {"unknown VT number", "\x1b[99~", {}},
      {"Ctrl-pad-5", "\x1b[1;5E", {}},
      {"private parameters", "\x1b[?1;2c", {}},
      {"unknown SS3", "\x1bO~", {}},
      {"pad comma", "\x1bOl", {}},
      {"Alt with punctuation", "\x1b!", {}},
      {"Alt-Enter", "\x1b\r", {}},
      {"Shift-pad-Enter", "\x1bO2M", {}},
      {"a truncated sequence", "\x1b[1;", {}},
      {"a truncated SS3", "\x1bO", {}},
      {"an endless one", "\x1b[" + std::string(100, '1') + "~x", {0x2D78}},
      {"then the next key", "\x1b[13;5ua", {0x1E61}},
      {"broken by a control byte", "\x1b[1\r", {key::Enter}},
      {"broken by a new sequence", "\x1b[1\x1b[A", {key::Up}},
  });
}

// An Esc after an Esc is not an Alt combination: the first is reported, and the second may still
// begin a sequence, as in Esc, then Up.
TEST(KeyDecoderTest, KeysInOneBurst) {
  check({
      {"two arrows", "\x1b[A\x1b[B", {key::Up, key::Down}},
      {"Esc twice", "\x1b\x1b", {key::Esc, key::Esc}},
      {"Esc, then Up", "\x1b\x1b[A", {key::Esc, key::Up}},
      {"letters and Enter", "ab\r", {0x1E61, 0x3062, 0x1C0D}},
      {"a pasted frame character", "\xe2\x95\x90", {0x00CD}},
  });
}

// These words have scan code 0 and the code page byte below it: U+00E9 becomes 0x0082. U+263A is
// dropped because its code page byte, 01h, would read as a control key. The overlong form would
// decode to 29h, a plain parenthesis. A broken character loses only its own bytes, so the letter
// after it survives, whereas Alt with a two-byte letter consumes both bytes and leaves just the b.
TEST(KeyDecoderTest, TypedUnicodeBecomesCodePage437) {
  check({
      {"e acute", "\xc3\xa9", {0x0082}},
      {"German sharp s", "\xc3\x9f", {0x00E1}},
      {"pound sign", "\xc2\xa3", {0x009C}},
      {"no CP437 byte: dropped", "\xe2\x82\xac", {}},
      {"the graphic range is not typed as control keys", "\xe2\x98\xba", {}},
      {"an overlong form is dropped", "\xe0\x80\xa9", {}},
      {"a stray continuation byte",
       "\x80"
       "a",
       {0x1E61}},
      {"a broken character, then a letter",
       "\xc3"
       "a",
       {0x1E61}},
      {"Alt with a non-ASCII letter",
       "\x1b\xc3\xa9"
       "b",
       {0x3062}},
  });
  // Outside a UTF-8 locale bytes from 80h have no meaning the decoder can trust.
  check({{"non-UTF-8 terminal", "\xe9z", {0x2C7A}}}, false);
}

// The terminal's own key strings (its description) take precedence and add to
// the built-in ones.
TEST(KeyDecoderTest, TerminalDescriptionSequences) {
  KeyDecoder decoder;
  decoder.add_sequence("\x1b[9~", key::F10);  // a terminal's own F10
  // Replaces the built-in meaning, which is Home.
  decoder.add_sequence("\x1b[1~", key::Ins);  // a terminal whose ESC [ 1 ~ is Insert
  // Has no effect on decoding: 7Fh still comes out as Backspace below, not as 0x5300.
  decoder.add_sequence("\x7f", 0x5300);       // single bytes stay with the byte rules
  EXPECT_EQ(hex(decoder.decode("\x1b[9~\x1b[1~\x7f")), hex({key::F10, key::Ins, key::Backspace}));
  // Only the unmodified string was added. The decoder must relate "\x1b[9;5~" to "\x1b[9~" with
  // modifier 5 and so give the word for Ctrl-F10; modifier 2 gives the one for Shift-F10 in the
  // same way.
  EXPECT_EQ(hex(decoder.decode("\x1b[9;5~")), hex({0x6700})) << "Ctrl-F10 through the learned F10";
  EXPECT_EQ(hex(decoder.decode("\x1b[9;2~")), hex({0x5D00}));
}

// Keys arrive byte by byte; a key is complete only with its last byte, and a
// pause decides a lone Esc.
TEST(KeyDecoderTest, ByteByByte) {
  KeyDecoder decoder;
  Keys keys;
  // Every prefix of Ctrl-Right must stay pending without giving a key, since the final letter
  // decides which key it is.
  for (char c : std::string("\x1b[1;5")) {
    decoder.feed(static_cast<unsigned char>(c), keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.pending());
  }
  decoder.feed('C', keys);
  EXPECT_EQ(hex(keys), hex({0x7400}));
  EXPECT_FALSE(decoder.pending());
  keys.clear();
  // The byte may still begin a sequence, so feed() reports nothing. flush() stands for the pause
  // that settles it as Esc, and afterwards nothing may be left pending, or the next key would be
  // read as the rest of a sequence.
  decoder.feed(0x1B, keys);
  EXPECT_TRUE(keys.empty());
  decoder.flush(keys);
  EXPECT_EQ(hex(keys), hex({key::Esc}));
  EXPECT_FALSE(decoder.pending());
}

}  // namespace
