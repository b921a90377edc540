#include "list/fields.hpp"

#include <cstring>

namespace kat {
namespace {

bool is_blank(char byte) noexcept {
  return byte == ' ' || byte == '\t';
}

bool holds(std::string_view line, char byte) noexcept {
  return line.find(byte) != std::string_view::npos;
}

// A file whose fields are separated by runs of blanks.
SplitLine split_at_blanks(std::string_view line, std::span<std::string_view> fields) noexcept {
  SplitLine split;
  const char* position = line.data();
  const char* const end = position + line.size();
  for (;;) {
    while (position != end && is_blank(*position)) ++position;
    if (position == end) return split;
    const char* const start = position;
    while (position != end && !is_blank(*position)) ++position;
    if (split.count < fields.size()) {
      fields[split.count] = {start, static_cast<std::size_t>(position - start)};
    }
    ++split.count;
    split.empty = false;
  }
}

// A file of one separator byte, whose fields may be quoted.
class SeparatedFields {
 public:
  SeparatedFields(std::string_view line, char separator, std::span<char> room) noexcept
      : position_(line.data()),
        end_(line.data() + line.size()),
        separator_(separator),
        room_(room) {}

  SplitLine split(std::span<std::string_view> fields) noexcept {
    SplitLine split;
    for (;;) {
      ++split.count;
      skip_spaces();
      std::string_view field;
      const FieldError error =
          position_ != end_ && *position_ == '"' ? quoted(field) : plain(field);
      if (error != FieldError::none) {
        split.error = error;
        split.error_field = split.count;
        return split;
      }
      if (split.count <= fields.size()) fields[split.count - 1] = field;
      if (!field.empty()) split.empty = false;
      // A separator always has a field after it, if only an empty one.
      if (position_ == end_) return split;
      ++position_;
    }
  }

 private:
  // Blanks around a field; a tab is the separator in a tab file.
  bool is_space(char byte) const noexcept {
    return byte == ' ' || (byte == '\t' && separator_ != '\t');
  }
  void skip_spaces() noexcept {
    while (position_ != end_ && is_space(*position_)) ++position_;
  }

  // Up to the separator, trailing blanks trimmed.
  FieldError plain(std::string_view& field) noexcept {
    const char* const start = position_;
    const auto* separator = static_cast<const char*>(
        std::memchr(position_, separator_, static_cast<std::size_t>(end_ - position_)));
    position_ = separator != nullptr ? separator : end_;
    const char* last = position_;
    while (last != start && is_space(last[-1])) --last;
    field = {start, static_cast<std::size_t>(last - start)};
    return FieldError::none;
  }

  // From the opening quote at position_ to the closing one; a doubled
  // quote inside stands for one, and a field that holds one is copied to
  // the room without its second quotes.
  FieldError quoted(std::string_view& field) noexcept {
    const char* const start = ++position_;
    char* copy = nullptr;        // where the copy goes on, once one is needed
    const char* copied = start;  // the bytes before it are in the copy
    for (;;) {
      const auto* quote = static_cast<const char*>(
          std::memchr(position_, '"', static_cast<std::size_t>(end_ - position_)));
      if (quote == nullptr) return FieldError::unclosed_quote;
      position_ = quote + 1;
      if (position_ != end_ && *position_ == '"') {
        // A doubled quote: the bytes up to the first of the two go to the
        // copy, and the second is skipped.
        const auto length = static_cast<std::size_t>(position_ - copied);
        if (copy == nullptr) copy = room_.data() + used_;
        if (used_ + length > room_.size()) return FieldError::too_long;
        std::memcpy(room_.data() + used_, copied, length);
        used_ += length;
        copied = ++position_;
        continue;
      }
      if (copy == nullptr) {
        field = {start, static_cast<std::size_t>(quote - start)};
      } else {
        const auto length = static_cast<std::size_t>(quote - copied);
        if (used_ + length > room_.size()) return FieldError::too_long;
        std::memcpy(room_.data() + used_, copied, length);
        used_ += length;
        field = {copy, static_cast<std::size_t>(room_.data() + used_ - copy)};
      }
      skip_spaces();
      if (position_ != end_ && *position_ != separator_) return FieldError::text_after_quote;
      return FieldError::none;
    }
  }

  const char* position_;
  const char* const end_;
  const char separator_;
  std::span<char> room_;
  std::size_t used_ = 0;
};

}  // namespace

Separator separator_of(std::string_view line, char decimal_point) noexcept {
  if (holds(line, ';')) return Separator::semicolon;
  if (holds(line, '\t')) return Separator::tab;
  if (decimal_point != ',' && holds(line, ',')) return Separator::comma;
  return Separator::blanks;
}

bool is_blank_or_comment(std::string_view line) noexcept {
  for (const char byte : line) {
    if (!is_blank(byte)) return byte == '#';
  }
  return true;
}

SplitLine split_fields(std::string_view line, Separator separator,
                       std::span<std::string_view> fields, std::span<char> room) noexcept {
  switch (separator) {
    case Separator::blanks:
      break;
    case Separator::semicolon:
      return SeparatedFields(line, ';', room).split(fields);
    case Separator::tab:
      return SeparatedFields(line, '\t', room).split(fields);
    case Separator::comma:
      return SeparatedFields(line, ',', room).split(fields);
  }
  return split_at_blanks(line, fields);
}

std::string_view field_error_reason(FieldError error) noexcept {
  switch (error) {
    case FieldError::none:
      break;
    case FieldError::unclosed_quote:
      return "No closing quote";
    case FieldError::text_after_quote:
      return "Text after the closing quote";
    case FieldError::too_long:
      return "Quoted field too long";
  }
  return {};
}

}  // namespace kat
