/*
 * Turns one record of text into its output line or its failure. answer_record() splits the line
 * into six coordinates or three point names, gets the three points, has record_values() compute
 * what the output columns need, and lets give_values() write the line into the answer.
 * answer_target() joins the same path with a single name and the job's own station and backsight.
 * Failures end in RecordAnswer, which keeps views rather than copies, so the numbers shown in a
 * message are stored in the answer itself.
 */
#include "list/record.hpp"

#include "floating_point.hpp"
#include "io_result.hpp"
#include "list/digit_groups.hpp"
#include "list/fields.hpp"
#include "number_reader.hpp"

namespace kat {
namespace {

RecordFailure from_fault(FloatingPointFault fault) noexcept {
  switch (fault) {
    case FloatingPointFault::none:
      break;
    case FloatingPointFault::invalid_operation:
      return RecordFailure::invalid_operation;
    case FloatingPointFault::division_by_zero:
      return RecordFailure::division_by_zero;
    case FloatingPointFault::overflow:
      return RecordFailure::overflow;
  }
  return RecordFailure::none;
}

// What a record computes.
struct Asked {
  bool directions;  // the azimuths and the angle
  bool distance1;
  bool distance2;
};

// What no column asks for is not computed, so it cannot fail the record: a distance that would
// overflow does no harm when only the angle is written.
Asked asked_by(const OutputColumns& columns) noexcept {
  return {columns.has_direction(), columns.has(Column::d1), columns.has(Column::d2)};
}

// The computation step by step, each step's faults tested before the next
// step runs, for a record whose computation raised a fault or found a
// flag raised before it: which step raised one decides the failure.
RecordValues step_by_step(PlanePoint station, PlanePoint target1, PlanePoint target2,
                          Asked asked) noexcept {
  take_floating_point_fault();  // a flag raised before the record is not its own
  RecordValues values;
  // Takes the flags raised since the last call. On a fault the values are made anew with nothing
  // but the failure set, so that no half-finished result is passed on.
  const auto failed = [&values] {
    values.failure = from_fault(take_floating_point_fault());
    if (values.failure == RecordFailure::none) return false;
    values = {.failure = values.failure};
    return true;
  };
  // The order of the steps decides what is told: if both the first azimuth and the second distance
  // raise a fault, the azimuth's is the one given.
  const Differences direction1 = differences(station.x, station.y, target1.x, target1.y);
  if (failed()) return values;
  if (asked.directions) {
    values.azimuth1 = azimuth(direction1);
    if (failed()) return values;
  }
  const Differences direction2 = differences(station.x, station.y, target2.x, target2.y);
  if (failed()) return values;
  if (asked.directions) {
    values.azimuth2 = azimuth(direction2);
    if (failed()) return values;
    values.angle = angle(values.azimuth1, values.azimuth2);
    if (failed()) return values;
  }
  if (asked.distance1) {
    values.distance1 = distance(direction1);
    if (failed()) return values;
  }
  if (asked.distance2) {
    values.distance2 = distance(direction2);
    if (failed()) return values;
  }
  return values;
}

RecordValues compute(PlanePoint station, PlanePoint target1, PlanePoint target2,
                     Asked asked) noexcept {
  // Every fault is masked, so the whole computation runs through and one
  // test of the flags serves the record that raised none, as nearly all do.
  // A flag left raised by an earlier reading only sends the record the
  // slow way, which clears it first and computes the record again.
  RecordValues values;
  const Differences direction1 = differences(station.x, station.y, target1.x, target1.y);
  const Differences direction2 = differences(station.x, station.y, target2.x, target2.y);
  if (asked.directions) {
    values.azimuth1 = azimuth(direction1);
    values.azimuth2 = azimuth(direction2);
    values.angle = angle(values.azimuth1, values.azimuth2);
  }
  if (asked.distance1) values.distance1 = distance(direction1);
  if (asked.distance2) values.distance2 = distance(direction2);
  // Must follow the last computation, so that its flags are seen too. After a fault the values
  // found here are dropped and the record is computed again.
  if (take_floating_point_fault() == FloatingPointFault::none) return values;
  return step_by_step(station, target1, target2, asked);
}

}  // namespace

RecordValues record_values(PlanePoint station, PlanePoint target1, PlanePoint target2,
                           const OutputColumns& columns) noexcept {
  return compute(station, target1, target2, asked_by(columns));
}

RecordAngle angle_at_station(PlanePoint station, PlanePoint target1, PlanePoint target2) noexcept {
  // Asks for the directions alone, so a fault in a distance cannot spoil the angle.
  const RecordValues values = compute(station, target1, target2, {true, false, false});
  return {values.angle, values.failure};
}

CoordinateValue read_coordinate(std::string_view text, char decimal_point) noexcept {
  const NumberValue number = read_number(text, decimal_point);
  switch (number.error) {
    case NumberError::none:
      return {number.value, RecordFailure::none};
    case NumberError::malformed:
    // A text too long to read is told as an invalid number, the same as a malformed one; a number
    // out of range is told as an overflow.
    case NumberError::too_long:
      return {0.0, RecordFailure::invalid_number};
    case NumberError::out_of_range:
      break;
  }
  return {0.0, RecordFailure::overflow};
}

CoordinateValue read_coordinate(std::string_view text, const FileFormat& format) noexcept {
  if (!format.groups_digits()) return read_coordinate(text, format.decimal_point);
  // One byte more than the longest number, so that a longer one is refused.
  char room[kMaxNumberText + 1];
  const UngroupedText ungrouped = ungroup_digits(text, room);
  // Digits grouped wrongly are refused here, before read_number() sees the text without its group
  // marks.
  if (!ungrouped.grouped_well) return {0.0, RecordFailure::invalid_number};
  return read_coordinate(ungrouped.text, format.decimal_point);
}

bool is_number(std::string_view text, const FileFormat& format) noexcept {
  // A number out of range still counts as a number: it fails with overflow, not with
  // invalid_number.
  return read_coordinate(text, format).failure != RecordFailure::invalid_number;
}

RecordAngle angle_from_texts(std::span<const std::string_view, 6> texts,
                             char decimal_point) noexcept {
  double coordinates[6];
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const CoordinateValue coordinate = read_coordinate(texts[i], decimal_point);
    // The first text that fails ends the reading, so its failure is the one returned even if later
    // texts are bad as well.
    if (coordinate.failure != RecordFailure::none) return {0.0, coordinate.failure};
    coordinates[i] = coordinate.value;
  }
  // The texts are X and Y of the station, then of the first target, then of the second.
  return angle_at_station({coordinates[0], coordinates[1]}, {coordinates[2], coordinates[3]},
                          {coordinates[4], coordinates[5]});
}

std::string_view failure_reason(RecordFailure failure) noexcept {
  switch (failure) {
    case RecordFailure::none:
      // No failure has an empty reason.
      break;
    case RecordFailure::invalid_number:
      return kInvalidNumberMessage;
    case RecordFailure::overflow:
      return fault_message(FloatingPointFault::overflow);
    case RecordFailure::invalid_operation:
      return fault_message(FloatingPointFault::invalid_operation);
    case RecordFailure::division_by_zero:
      return fault_message(FloatingPointFault::division_by_zero);
  }
  return {};
}

// Builds two texts from the same reason: the output line, "ERROR: " and the reason, and the
// message, the prefix and the reason. The parts are kept as views, so what they show must last
// until the answer has been written. The prefix must fit in kMaxMessagePrefix parts.
void RecordAnswer::fail(std::span<const std::string_view> prefix, const std::string_view* reason,
                        std::size_t count) noexcept {
  failed_ = true;
  // Starting both counts at zero lets a later failure replace an earlier one instead of adding to
  // it.
  line_count_ = message_count_ = 0;
  line_[line_count_++] = "ERROR: ";
  for (const std::string_view part : prefix) message_[message_count_++] = part;
  for (std::size_t i = 0; i < count; ++i) {
    line_[line_count_++] = reason[i];
    message_[message_count_++] = reason[i];
  }
}

void RecordAnswer::fail_field(std::size_t field, std::string_view text,
                              std::string_view reason) noexcept {
  // Kept in a member because the message refers to these digits after this call has returned. The
  // array `prefix` may be a local, as fail() copies its views. Field 3 with the text 12a gives a
  // message that begins: field 3 "12a":
  field_text_ = integer_text(field);
  const std::string_view prefix[] = {"field ", field_text_.view(), " \"", text, "\": "};
  static_assert(std::size(prefix) <= kMaxMessagePrefix);
  fail(prefix, &reason, 1);
}

namespace {

// Gives the record's line: its columns in the sheet's form, or its
// failure.
void give_values(std::span<const std::string_view> names, const RecordValues& values,
                 const SheetForm& sheet, RecordAnswer& answer) noexcept {
  if (values.failure != RecordFailure::none) return answer.fail({failure_reason(values.failure)});
  char* const line = answer.line_room;
  char* out = line;
  for (std::size_t i = 0; i < sheet.columns.count; ++i) {
    // Nothing written yet means no separator. A names column that comes first but has no names
    // leaves `out` at the start, so the next column does not begin with a separator.
    if (out != line) *out++ = sheet.separator;
    const Column column = sheet.columns.items[i];
    double value = 0.0;
    switch (column) {
      case Column::names:
        // One column here can be several fields of the sheet: three names for a record of names,
        // one for a single target.
        for (std::size_t n = 0; n < names.size(); ++n) {
          if (n != 0) *out++ = sheet.separator;
          out = write_sheet_name(names[n], sheet.separator, out);
        }
        // Goes on to the next column, past the writing of a number below.
        continue;
      case Column::angle:
        value = values.angle;
        break;
      case Column::a1:
        value = values.azimuth1;
        break;
      case Column::a2:
        value = values.azimuth2;
        break;
      case Column::d1:
        value = values.distance1;
        break;
      case Column::d2:
        value = values.distance2;
        break;
    }
    out = write_sheet_number(value, column_decimals(column), sheet.decimal_point, out);
  }
  // The view is of the answer's own room, so the line lasts as long as the answer does, until the
  // next one is written there.
  answer.give({line, static_cast<std::size_t>(out - line)});
}

enum class RecordFields {
  taken,    // `fields` holds the record's fields, as many as it has room for
  no_data,  // a line of nothing but separators: no record, no answer
  failed,   // the answer tells why: a quote, or a wrong count of fields
};

// Takes the record apart into exactly fields.size() fields; for another
// count the failure's reason is `expected` and the count.
RecordFields split_record(std::string_view line, const FileFormat& format,
                          std::span<std::string_view> fields, std::string_view expected,
                          RecordAnswer& answer) noexcept {
  // The room for fields belongs to the answer and not to this function, because a failure's
  // message can show a field's text after the split is done.
  const SplitLine split = split_fields(line, format.separator, fields, answer.field_room);
  if (split.holds_no_data()) return RecordFields::no_data;
  if (split.error != FieldError::none) {
    fail_for_fields(split, answer);
    return RecordFields::failed;
  }
  // The count goes on past the room in `fields`, so a line with too many fields is caught as well:
  // seven where six belong give "Expected 6 numbers, found 7".
  if (split.count != fields.size()) {
    answer.count_text = integer_text(split.count);
    answer.fail({expected, answer.count_text.view()});
    return RecordFields::failed;
  }
  return RecordFields::taken;
}

bool answer_coordinates(std::string_view line, const FileFormat& format, const SheetForm& sheet,
                        RecordAnswer& answer) noexcept {
  std::string_view texts[6];
  const RecordFields split =
      split_record(line, format, texts, "Expected 6 numbers, found ", answer);
  // True means that the answer holds something to write, a failure included; false means that the
  // line was no record.
  if (split != RecordFields::taken) return split == RecordFields::failed;
  PlanePoint points[3];
  // Field i belongs to point i / 2, as X when i is even and as Y when it is odd: the fourth field,
  // i = 3, becomes the Y of points[1]. The message counts from 1, so the same field is told as
  // field 4.
  for (std::size_t i = 0; i < 6; ++i) {
    const CoordinateValue coordinate = read_coordinate(texts[i], format);
    if (coordinate.failure != RecordFailure::none) {
      answer.fail_field(i + 1, texts[i], failure_reason(coordinate.failure));
      return true;
    }
    (i % 2 == 0 ? points[i / 2].x : points[i / 2].y) = coordinate.value;
  }
  give_values({}, record_values(points[0], points[1], points[2], sheet.columns), sheet, answer);
  return true;
}

}  // namespace

void fail_for_fields(const SplitLine& split, RecordAnswer& answer) noexcept {
  answer.count_text = integer_text(split.error_field);
  answer.fail({"field ", answer.count_text.view(), ": ", field_error_reason(split.error)});
}

// For a name that find() gave no point for. It looks the name up a second time to learn why, which
// costs time on failures alone. A name that is defined leaves the answer untouched, so callers
// must have tested for that.
void fail_for_name(std::string_view name, const PointTable& table, RecordAnswer& answer) noexcept {
  PointEntry entry;
  if (!table.lookup(name, entry)) return answer.fail({"Unknown point name \"", name, "\""});
  switch (entry.state) {
    case PointState::defined:
      break;
    case PointState::ambiguous:
      answer.line_texts[0] = integer_text(entry.line);
      answer.line_texts[1] = integer_text(entry.other_line);
      return answer.fail({"Point \"", name, "\" defined differently on lines ",
                          answer.line_texts[0].view(), " and ", answer.line_texts[1].view(),
                          " of the coordinate list"});
    case PointState::unreadable:
      answer.line_texts[0] = integer_text(entry.line);
      return answer.fail({"Point \"", name, "\" is on line ", answer.line_texts[0].view(),
                          " of the coordinate list, which cannot be read"});
  }
}

namespace {

bool answer_names(std::string_view line, const FileFormat& format, const SheetForm& sheet,
                  const PointTable& table, RecordAnswer& answer) noexcept {
  std::string_view names[3];
  const RecordFields split =
      split_record(line, format, names, "Expected 3 point names, found ", answer);
  if (split != RecordFields::taken) return split == RecordFields::failed;
  const PlanePoint* points[3];
  for (std::size_t i = 0; i < 3; ++i) {
    // The pointers lead into the table's own records; they hold through the computation because
    // the table is not changed meanwhile.
    points[i] = table.find(names[i]);
    if (points[i] == nullptr) {
      // The first name without a point is told; the names after it are not looked up.
      fail_for_name(names[i], table, answer);
      return true;
    }
  }
  give_values(names, record_values(*points[0], *points[1], *points[2], sheet.columns), sheet,
              answer);
  return true;
}

}  // namespace

bool answer_record(std::string_view line, const ListJob& job, RecordAnswer& answer) noexcept {
  // A job without a table has records of six coordinates; with one, records are three names.
  if (job.points == nullptr) return answer_coordinates(line, job.format, job.sheet, answer);
  return answer_names(line, job.format, job.sheet, *job.points, answer);
}

// Needs a job with a table of points. The named point is passed as the first target and the
// backsight as the second, so a1 and d1 belong to the name, a2 and d2 to the backsight, and the
// sheet shows the one name.
void answer_target(std::string_view name, const ListJob& job, RecordAnswer& answer) noexcept {
  const PlanePoint* const target = job.points->find(name);
  if (target == nullptr) return fail_for_name(name, *job.points, answer);
  const std::string_view names[] = {name};
  give_values(names, record_values(job.station, *target, job.backsight, job.sheet.columns),
              job.sheet, answer);
}

}  // namespace kat
