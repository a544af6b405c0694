#include "bios/programming_journal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "bios/inventory.h"
#include "bios/structure_image.h"
#include "bios/structure_requests.h"
#include "pc/machine.h"

namespace bios {

namespace {

using Image = std::vector<uint8_t>;

constexpr char kJournalMagic[4] = {'T', 'B', 'X', 'J'};
// Two sets of structures of a table of at most 65535 bytes, with their lengths.
constexpr unsigned long long kLargestJournal = 4 * 65536;

// What a journal's sets stand for. Journals of earlier versions replaced the whole
// set of types 0 to 15 (the structures of those types that neither set names go
// too); those written now name every structure that changes.
enum class JournalKind : uint8_t { WholeSet = 1, ByHandle = 2 };

enum class Direction : uint8_t { Finish = 0, Undo = 1 };

// ---- the journal: beside the flash, through DOS ----
//
//   "TBXJ", kind (1 or 2, see JournalKind), direction (0 finish, 1 undo), the old
//   set's count (word), the new set's count (word), then each structure as a length
//   word and its bytes: the old set first.

platform::Dos& dos() { return platform::machine().dos; }

// The journal beside the flash: its host path (what messages name), and the DOS
// name that reaches it ("" when none does).
std::string journal_path() {
  const auto& store = platform::machine().store;
  return store ? store->journal_path() : "";
}

std::string journal_name() {
  const std::string path = journal_path();
  return path.empty() ? "" : dos().name_of_host_file(path);
}

std::string dos_error() { return platform::Dos::error_text(dos().last_error()); }

bool write_journal(JournalKind kind, Direction direction, const std::vector<Image>& old_set,
                   const std::vector<Image>& new_set, std::string& error) {
  const std::string name = journal_name();
  if (name.empty()) {
    error = "the flash has no place for a journal";
    return false;
  }
  Image bytes(kJournalMagic, kJournalMagic + 4);
  bytes.push_back(static_cast<uint8_t>(kind));
  bytes.push_back(static_cast<uint8_t>(direction));
  for (const auto* set : {&old_set, &new_set}) {
    bytes.push_back(static_cast<uint8_t>(set->size()));
    bytes.push_back(static_cast<uint8_t>(set->size() >> 8));
  }
  for (const auto* set : {&old_set, &new_set})
    for (const Image& s : *set) {
      bytes.push_back(static_cast<uint8_t>(s.size()));
      bytes.push_back(static_cast<uint8_t>(s.size() >> 8));
      bytes.insert(bytes.end(), s.begin(), s.end());
    }
  // A new file beside the flash first (made anew, never through a link, with the
  // flash's mode and owner before any data), on the medium, then renamed over the
  // journal's name in one step: whatever stands there, a link included, is replaced.
  const auto& store = *platform::machine().store;
  std::string fresh;
  const int file = dos().create_unique_file(dos().name_of_host_file(store.temporary_prefix()),
                                            dos().name_of_host_file(store.beside("")), fresh);
  bool ok = file >= 0;
  if (ok) {
    ok = dos().write_file(file, bytes.data(), bytes.size()) == static_cast<long>(bytes.size()) &&
         dos().commit_file(file);
    ok = dos().close_file(file) && ok;
    ok = ok && dos().rename_file(fresh, name, true);
  }
  if (!ok) {
    error = "cannot write the journal " + journal_path() + " (" + dos_error() + ")";
    if (file >= 0) dos().delete_file(fresh);
  }
  return ok;
}

// Foreign: what stands at the journal's name is no regular file (a link, a pipe, a
// directory), so no journal the program wrote.
enum class JournalState { None, Read, Damaged, Foreign };

JournalState read_journal(JournalKind& kind, Direction& direction, std::vector<Image>& old_set,
                          std::vector<Image>& new_set) {
  const std::string name = journal_name();
  if (name.empty()) return JournalState::None;
  // What stands at the journal's name and is not a regular file of a journal's
  // size (a link, a pipe) is no journal the program wrote: it is never followed.
  platform::FileStatus st;
  if (platform::machine().store->files().status(journal_path(), st, false) != 0) return JournalState::None;
  if (!st.regular()) return JournalState::Foreign;
  if (st.size > kLargestJournal) return JournalState::Damaged;
  const int file = dos().open_file(name, platform::Dos::Access::Read);
  if (file < 0) return JournalState::None;
  Image bytes;
  uint8_t chunk[4096];
  for (long n; (n = dos().read_file(file, chunk, sizeof chunk)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  dos().close_file(file);

  size_t at = 10;
  if (bytes.size() < at || std::memcmp(bytes.data(), kJournalMagic, 4) != 0 || bytes[4] < 1 || bytes[4] > 2 ||
      bytes[5] > 1)
    return JournalState::Damaged;
  kind = static_cast<JournalKind>(bytes[4]);
  direction = static_cast<Direction>(bytes[5]);
  const size_t counts[2] = {platform::get_word(&bytes[6]), platform::get_word(&bytes[8])};
  std::vector<Image>* sets[2] = {&old_set, &new_set};
  for (int k = 0; k < 2; ++k) {
    sets[k]->clear();
    for (size_t i = 0; i < counts[k]; ++i) {
      if (bytes.size() - at < 2) return JournalState::Damaged;
      const size_t length = platform::get_word(&bytes[at]);
      at += 2;
      if (bytes.size() - at < length || length < 4 || structure_length(&bytes[at], length) != length)
        return JournalState::Damaged;
      sets[k]->emplace_back(bytes.begin() + static_cast<long>(at),
                            bytes.begin() + static_cast<long>(at + length));
      at += length;
    }
  }
  return at == bytes.size() ? JournalState::Read : JournalState::Damaged;
}

// The removal is on the disk when it returns true.
bool remove_journal(std::string& error) {
  const std::string name = journal_name();
  if (name.empty() || dos().delete_file(name)) return true;
  error = "cannot remove the journal " + journal_path() + " (" + dos_error() + ")";
  return false;
}

// A journal that cannot be read as one is kept under a name of its own beside it
// ("<journal>.damaged", numbered when one is there), so that the next change does
// not replace what may explain a fault; only the instance that holds the flash
// moves it. What is no regular file at all is named as such: something put
// there by hand, or by another user where the directory lets others create names.
// Returns what to tell the user.
std::string damaged_journal_note(JournalState state) {
  const std::string name = journal_name();
  const std::string note = state == JournalState::Foreign
                               ? "the journal's name " + journal_path() +
                                     " holds something that is not a file (a symbolic link, say), not a "
                                     "journal Tabrix wrote; it is "
                                     "never followed, and the flash is left as it is"
                               : "the journal " + journal_path() +
                                     " of an interrupted programming is damaged; the flash is left as it is";
  const auto& store = platform::machine().store;
  if (!store || !store->holds_lock()) return note;
  for (int n = 0; n < 1000; ++n) {
    const std::string aside = name + ".damaged" + (n ? "." + std::to_string(n) : "");
    if (dos().rename_file(name, aside, false))
      return note + (state == JournalState::Foreign ? "; it is kept as " : "; the journal is kept as ") +
             journal_path() + aside.substr(name.size());
    if (dos().last_error() != platform::Dos::kFileExists) break;
  }
  return note + "; it could not be set aside (" + dos_error() + ")";
}

// ---- putting a set in place ----

// Whether a structure of the flash goes when a journal's set is put in place.
bool replaced(const Image& s, JournalKind kind, const std::set<uint16_t>& handles) {
  return (kind == JournalKind::WholeSet && image_type(s) <= 15) || handles.count(image_handle(s)) > 0;
}

std::set<uint16_t> handles_of(const std::vector<Image>& a, const std::vector<Image>& b) {
  std::set<uint16_t> handles;
  for (const auto* set : {&a, &b})
    for (const Image& s : *set) handles.insert(image_handle(s));
  return handles;
}

// Whether the flash (`now`) already holds `target` in place of `other`.
bool holds_set(const std::vector<Image>& now, const std::vector<Image>& target,
               const std::vector<Image>& other, JournalKind kind) {
  std::map<uint16_t, const Image*> wanted;
  for (const Image& s : target) wanted[image_handle(s)] = &s;
  const std::set<uint16_t> handles = handles_of(target, other);
  size_t found = 0;
  for (const Image& s : now) {
    if (!replaced(s, kind, handles)) continue;
    auto it = wanted.find(image_handle(s));
    if (it == wanted.end() || *it->second != s) return false;
    ++found;
  }
  return found == wanted.size();
}

// Deletes every structure the journal's sets replace (see JournalKind), then adds
// `target`: whatever mixture of the two sets the flash holds, it ends holding
// `target` with the structures that stay. Returns the BIOS's code of the first
// refusal.
uint16_t put_set_in_place(Dmi& dmi, const std::vector<Image>& target, const std::vector<Image>& other,
                          JournalKind kind) {
  const std::set<uint16_t> handles = handles_of(target, other);
  std::vector<Image> now;
  if (!read_table(dmi, now)) return DMI_BAD_PARAMETER;
  for (const Image& s : now) {
    if (!replaced(s, kind, handles)) continue;
    if (const uint16_t code = delete_structure(dmi, image_handle(s)); code != DMI_SUCCESS) return code;
  }
  for (const Image& s : target) {
    uint16_t given = 0;
    if (const uint16_t code = add_structure(dmi, s, given); code != DMI_SUCCESS) return code;
  }
  return DMI_SUCCESS;
}

// Puts `target` in place of `other` in one batch of the flash; the BIOS's code of
// the first refusal, or DMI_READ_ONLY when the table could not be written.
uint16_t put_set_durably(Dmi& dmi, const std::vector<Image>& target, const std::vector<Image>& other,
                         JournalKind kind) {
  platform::FlashStore::Batch batch(platform::machine().store.get());
  std::vector<Image> now;
  if (batch.open() && read_table(dmi, now) && holds_set(now, target, other, kind)) return DMI_SUCCESS;
  const uint16_t code = put_set_in_place(dmi, target, other, kind);
  if (code == DMI_SUCCESS && batch.open() && !batch.commit()) return DMI_READ_ONLY;
  return code;
}

}  // namespace

// ---- the transaction ----

FlashTransaction::FlashTransaction() : batch_(platform::machine().store.get()) {
  if (batch_.open()) before_ = platform::machine().store->structures();
}

bool FlashTransaction::commit(std::string& reason) {
  if (!batch_.open()) {
    reason = "the flash cannot take the changes as one";
    return false;
  }
  // The structures that changed: those of the start that are not in the table now
  // as they were, and those of the table now that were not there so at the start.
  const auto& now = platform::machine().store->structures();
  std::map<uint16_t, Image> was, is;
  for (const auto& s : before_) s.append_to(was[s.handle()]);
  for (const auto& s : now) s.append_to(is[s.handle()]);
  std::vector<Image> old_set, new_set;
  for (const auto& [handle, bytes] : was)
    if (auto it = is.find(handle); it == is.end() || it->second != bytes) old_set.push_back(bytes);
  for (const auto& s : now) {
    const Image& bytes = is[s.handle()];
    if (auto it = was.find(s.handle()); it == was.end() || it->second != bytes) new_set.push_back(bytes);
  }
  before_.clear();

  const bool journaled = !old_set.empty() || !new_set.empty();
  std::string ignored;
  if (journaled && !write_journal(JournalKind::ByHandle, Direction::Finish, old_set, new_set, reason)) {
    batch_.abandon();
    remove_journal(ignored);  // when it reached its place after all
    return false;
  }
  if (!batch_.commit()) {
    reason = std::string("cannot write the flash: ") + std::strerror(errno);
    if (journaled) remove_journal(ignored);
    return false;
  }
  table_written_ = true;
  return !journaled || remove_journal(reason);
}

std::string set_aside_damaged_journal() {
  JournalKind kind = JournalKind::ByHandle;
  Direction direction = Direction::Finish;
  std::vector<Image> old_set, new_set;
  const JournalState state = read_journal(kind, direction, old_set, new_set);
  return state == JournalState::Damaged || state == JournalState::Foreign ? damaged_journal_note(state) : "";
}

std::string recover_interrupted_replacement(Dmi& dmi) {
  // A journal that a kill cut short while it was written never took the journal's
  // place: it describes nothing that happened.
  if (const auto& store = platform::machine().store; store && store->holds_lock() && !journal_name().empty())
    dos().delete_file(journal_name() + ".new");
  JournalKind kind = JournalKind::ByHandle;
  Direction direction = Direction::Finish;
  std::vector<Image> old_set, new_set;
  const JournalState state = read_journal(kind, direction, old_set, new_set);
  switch (state) {
    case JournalState::None: return "";
    case JournalState::Damaged:
    case JournalState::Foreign: return damaged_journal_note(state);
    case JournalState::Read: break;
  }
  const auto* target = direction == Direction::Finish ? &new_set : &old_set;
  const auto* other = direction == Direction::Finish ? &old_set : &new_set;
  uint16_t code = put_set_durably(dmi, *target, *other, kind);
  if (code == DMI_CURRENTLY_LOCKED) return "";  // the instance that holds the flash sees to it
  if (code != DMI_SUCCESS && code != DMI_READ_ONLY && direction == Direction::Finish) {
    // The new set does not go in after all: the previous one goes back.
    std::string ignored;
    write_journal(kind, Direction::Undo, old_set, new_set, ignored);
    direction = Direction::Undo;
    code = put_set_durably(dmi, old_set, new_set, kind);
  }
  // One structure changed (a form's replacement, the raw editor) is named as such.
  std::set<uint16_t> handles;
  for (const auto* set : {&old_set, &new_set})
    for (const Image& s : *set) handles.insert(image_handle(s));
  const bool one =
      kind == JournalKind::ByHandle && handles.size() == 1 && !old_set.empty() && !new_set.empty();
  const std::string work = one ? "change of the structure with handle " + hex_handle(*handles.begin())
                               : "programming of the flash";
  if (code != DMI_SUCCESS)
    return "an interrupted " + work + " could not be completed: " + dmi_code_text(code) + "; the journal " +
           journal_path() + " is kept";
  std::string fault;
  const std::string kept = remove_journal(fault) ? "" : ", but " + fault + ": the next start removes it";
  const std::string what = one ? "structure" : "structures";
  return "an interrupted " + work +
         (direction == Direction::Finish ? " was finished: it holds the new " + what
                                         : " was undone: it holds the previous " + what) +
         kept;
}

}  // namespace bios
