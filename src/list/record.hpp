// One record of a list: its answer, the line that stands for it in the
// output (the columns asked for, or why it has none). Pure functions, no
// I/O.
//
// A record fails as the dialogue would with the same six coordinates: the
// first coordinate that is not a number or is beyond the double range, in
// the order X0 Y0 X1 Y1 X2 Y2, then the first floating-point fault of the
// computation, in the order differences 0->1, azimuth 0->1, differences
// 0->2, azimuth 0->2, angle, distance 0->1, distance 0->2; the azimuths
// and the angle are computed where any of them is shown, a distance where
// it is shown.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "angle.hpp"
#include "list/fields.hpp"
#include "list/point_table.hpp"
#include "list/sheet.hpp"
#include "short_text.hpp"

namespace kat {

// How the records of a job file are read, and their lines written.
struct ListJob {
  FileFormat format;
  SheetForm sheet;
  // The coordinate list for records of point names, or nullptr for records
  // of six coordinates.
  const PointTable* points = nullptr;
  // The setting-out form: each record's names are targets, each one the
  // point 1 of its own record, whose point 0 is the station and point 2
  // the backsight.
  bool setting_out = false;
  PlanePoint station{};
  PlanePoint backsight{};
};

// The longest line a record has.
inline constexpr std::size_t kMaxRecordLine = 4096;

// A record's output line without its line end, in parts: the names of a
// record stand in it as the bytes of the record's own line, so an answer
// is valid while that line is. A failed record's line is "ERROR: " and
// the reason; its message on standard error says the same, and for a
// coordinate that cannot be read names the field and its text first.
class RecordAnswer {
 public:
  RecordAnswer() noexcept = default;
  // The parts point into the answer itself.
  RecordAnswer(const RecordAnswer&) = delete;
  RecordAnswer& operator=(const RecordAnswer&) = delete;

  bool failed() const noexcept { return failed_; }
  std::span<const std::string_view> line() const noexcept { return {line_, line_count_}; }
  // Why the record failed, as its message on standard error says it.
  std::span<const std::string_view> reason() const noexcept { return {message_, message_count_}; }

  // The line, written in line_room.
  void give(std::string_view line) noexcept {
    failed_ = false;
    message_count_ = 0;
    line_[0] = line;
    line_count_ = 1;
  }
  template <std::size_t Count>
  void fail(const std::string_view (&reason)[Count]) noexcept {
    static_assert(Count < kMaxParts);
    fail({}, reason, Count);
  }
  // Fails for the field numbered `field` (from 1), whose text is `text`.
  void fail_field(std::size_t field, std::string_view text, std::string_view reason) noexcept;

  IntegerText count_text;
  IntegerText line_texts[2];
  // Room for the record's quoted fields that hold doubled quotes.
  char field_room[kMaxRecordLine];
  // Room for the line of a record that has its answer.
  char line_room[sheet_line_room(kMaxRecordLine)];

 private:
  static constexpr std::size_t kMaxParts = 8;
  static constexpr std::size_t kMaxMessagePrefix = 5;
  void fail(std::span<const std::string_view> prefix, const std::string_view* reason,
            std::size_t count) noexcept;

  bool failed_ = false;
  std::string_view line_[kMaxParts];
  std::size_t line_count_ = 0;
  std::string_view message_[kMaxMessagePrefix + kMaxParts];
  std::size_t message_count_ = 0;
  IntegerText field_text_;
};

// Answers the record on `line`, a line of a job that is neither blank nor
// a comment. Returns false, with no answer, for a line that holds no data:
// nothing but separators.
bool answer_record(std::string_view line, const ListJob& job, RecordAnswer& answer) noexcept;

// Fails the record for a line whose fields cannot be taken apart.
void fail_for_fields(const SplitLine& split, RecordAnswer& answer) noexcept;

// Fails the record for a name that gives no point of `table`: unknown,
// defined differently twice, or on a line that cannot be read.
void fail_for_name(std::string_view name, const PointTable& table, RecordAnswer& answer) noexcept;

// Answers the record of the setting-out form for the target named `name`.
void answer_target(std::string_view name, const ListJob& job, RecordAnswer& answer) noexcept;

enum class RecordFailure {
  none,               // the record has its angle
  invalid_number,     // a coordinate's text is not a number
  overflow,           // a coordinate or a difference beyond the double range
  invalid_operation,  // a target equal to the station, or infinities that meet
  division_by_zero,   // never raised by the angle's arithmetic; kept for completeness
};

struct RecordAngle {
  double angle = 0.0;  // in grads, in [0, 400]
  RecordFailure failure = RecordFailure::none;
};

// The angle at `station` from the direction to `target2` to the direction
// to `target1`, with the dialogue's arithmetic.
RecordAngle angle_at_station(PlanePoint station, PlanePoint target1, PlanePoint target2) noexcept;

// What a record's columns show, each computed only where it is shown: the
// azimuths and the angle all three where any of them is, so that a record
// fails as the dialogue would; the distances from the same differences.
struct RecordValues {
  double angle = 0.0;
  double azimuth1 = 0.0;
  double azimuth2 = 0.0;
  double distance1 = 0.0;
  double distance2 = 0.0;
  RecordFailure failure = RecordFailure::none;
};
RecordValues record_values(PlanePoint station, PlanePoint target1, PlanePoint target2,
                           const OutputColumns& columns) noexcept;

// The angle from six coordinate texts X0 Y0 X1 Y1 X2 Y2, each read with the
// dialogue's number reader and the given decimal point, without groups.
RecordAngle angle_from_texts(std::span<const std::string_view, 6> texts,
                             char decimal_point) noexcept;

// A coordinate's text read as the record reads it; `failure` is none or
// one of the two failures of reading.
struct CoordinateValue {
  double value;
  RecordFailure failure;
};
CoordinateValue read_coordinate(std::string_view text, char decimal_point) noexcept;
// The same for a field of a file of that format: its digits may be grouped.
CoordinateValue read_coordinate(std::string_view text, const FileFormat& format) noexcept;

// Whether a field's text is a number, if one beyond the double range.
bool is_number(std::string_view text, const FileFormat& format) noexcept;

// The reason a failed record gives, as the dialogue's failure report words it.
std::string_view failure_reason(RecordFailure failure) noexcept;

}  // namespace kat
