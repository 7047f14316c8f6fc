#pragma once

#include <utility>

#include "engine/files/FileReplace.h"
#include "engine/graph/SeriesPictures.h"

namespace zel {

// Gives a process-wide switch a value for as long as it lives and puts back the value it had,
// also when a check fails and the test function returns early: a switch left on would change
// how every later case in the suite writes its files.
template <class T>
class SwitchedTo {
 public:
  SwitchedTo(T& target, T value) : target_(target), old_(std::exchange(target, std::move(value))) {}
  ~SwitchedTo() { target_ = std::move(old_); }
  SwitchedTo(const SwitchedTo&) = delete;
  SwitchedTo& operator=(const SwitchedTo&) = delete;

 private:
  T& target_;
  T old_;
};

// Every folder refuses temporary files: saves are written in place.
struct FoldersRefusingTemporaryFiles : SwitchedTo<bool> {
  FoldersRefusingTemporaryFiles() : SwitchedTo(FileReplacer::FoldersRefuseTemporaryFiles, true) {}
};

// Temporary files are named for the whole write, as on filesystems that cannot make a file
// without a name.
struct NamedTemporaryFiles : SwitchedTo<bool> {
  NamedTemporaryFiles() : SwitchedTo(FileReplacer::UnnamedTemporaryFiles, false) {}
};

// Outputs that are named pipes or character devices are written into, as zelbatch does.
struct WritingIntoPipesAndDevices : SwitchedTo<bool> {
  WritingIntoPipesAndDevices() : SwitchedTo(FileReplacer::WriteIntoPipesAndDevices, true) {}
};

// Whether the graph keeps the pixels of its series between redraws, as set through its own
// call.
class SeriesPicturesKeptAs {
 public:
  explicit SeriesPicturesKeptAs(bool keep) : old_(SeriesPicturesKept()) {
    KeepSeriesPictures(keep);
  }
  ~SeriesPicturesKeptAs() { KeepSeriesPictures(old_); }
  SeriesPicturesKeptAs(const SeriesPicturesKeptAs&) = delete;
  SeriesPicturesKeptAs& operator=(const SeriesPicturesKeptAs&) = delete;

 private:
  bool old_;
};

}  // namespace zel
