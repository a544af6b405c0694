// The colour escapes that ScreenText lists share, named by what they colour. An
// escape is two bytes: the foreground + 1, then the background + 1, of which only
// the low four bits count (so "8", 38h, stands for background 7).
#pragma once

#define HINT_KEY "\x10\x01"   // key names on the hint line: foreground 15 on background 0
#define HINT_TEXT "\x08\x01"  // the rest of the hint line: foreground 7 on background 0
#define FORM_LABEL \
  "\x06"           \
  "8"  // form labels: foreground 5 on background 7
#define FORM_VALUE \
  "\x0A"           \
  "8"  // form values: foreground 9 on background 7
#define FORM_NULL \
  "\x02"          \
  "8"  // "Null" and values outside a form's lists: foreground 1 on background 7
#define NOTE_TEXT \
  "\x0F"          \
  "\x0D"  // notes in message boxes: foreground 14 on background 12
