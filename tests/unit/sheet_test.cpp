#include "list/sheet.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kat {
namespace {

TEST(SheetSeparator, AsTheJobsFieldsAreSeparated) {
  EXPECT_EQ(sheet_separator(Separator::semicolon), ';');
  EXPECT_EQ(sheet_separator(Separator::tab), '\t');
  EXPECT_EQ(sheet_separator(Separator::blanks), ' ');
  EXPECT_EQ(sheet_separator(Separator::comma), ' ');
}

struct NameCase {
  std::string_view name;
  char separator;
  std::string_view written;
};

TEST(SheetName, QuotedWhereTheSeparatorOrAQuoteWouldBreakTheField) {
  const NameCase cases[] = {
      // Semicolon output: the separator or a quote.
      {"A;B", ';', "\"A;B\""},
      {"say \"hi\"", ';', "\"say \"\"hi\"\"\""},
      {"\"", ';', "\"\"\"\""},
      {";", ';', "\";\""},
      {"A B", ';', "A B"},
      {"A\tB", ';', "A\tB"},
      {"A,B", ';', "A,B"},
      // Tab output: a tab or a quote.
      {"A\tB", '\t', "\"A\tB\""},
      {"a\"b", '\t', "\"a\"\"b\""},
      {"A;B", '\t', "A;B"},
      {"A B", '\t', "A B"},
      // Blank output: a blank or a tab; a quote alone leaves a name as it is.
      {"A B", ' ', "\"A B\""},
      {"A\tB", ' ', "\"A\tB\""},
      {" A", ' ', "\" A\""},
      {"say \"hi\" now", ' ', "\"say \"\"hi\"\" now\""},
      {"a\"b", ' ', "a\"b"},
      {"A;B", ' ', "A;B"},
      {"A,B", ' ', "A,B"},
      // Plain names, in any output.
      {"1001", ';', "1001"},
      {"P-12/a", '\t', "P-12/a"},
      {"\xc5\x81\xc3\xb3\x64\xc5\xba", ' ', "\xc5\x81\xc3\xb3\x64\xc5\xba"},
      {"", ';', ""},
      {"", ' ', ""},
  };
  for (const NameCase& c : cases) {
    // One byte beyond the most a name takes, which must stay untouched.
    std::vector<char> room(2 * c.name.size() + 3, '\x7f');
    char* const end = write_sheet_name(c.name, c.separator, room.data());
    const std::string shown = std::string(c.name) + " with '" + c.separator + "'";
    EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), c.written)
        << shown;
    EXPECT_EQ(*end, '\x7f') << shown;
  }
}

TEST(SheetName, NamesWrittenOneAfterAnother) {
  char room[64];
  char* out = write_sheet_name("A;B", ';', room);
  out = write_sheet_name("C", ';', out);
  out = write_sheet_name("\"D\"", ';', out);
  EXPECT_EQ(std::string_view(room, static_cast<std::size_t>(out - room)), "\"A;B\"C\"\"\"D\"\"\"");
}

TEST(SheetName, NothingButQuotesFillsTheRoomItIsGiven) {
  // The most room a name takes: each byte doubled, and two quotes.
  const std::string name(40, '"');
  std::vector<char> room(2 * name.size() + 2);
  char* const end = write_sheet_name(name, ';', room.data());
  EXPECT_EQ(end, room.data() + room.size());
  EXPECT_EQ(std::string(room.begin(), room.end()), std::string(2 * name.size() + 2, '"'));
}

struct NumberCase {
  double value;
  int decimals;
  char decimal_point;
  std::string_view text;
};

TEST(SheetNumber, RoundedAsTheDialoguesResultWithTheSheetsMark) {
  const NumberCase cases[] = {
      {50, 4, '.', "50.0000"},
      {50, 4, ',', "50,0000"},
      {400, 4, '.', "400.0000"},
      {0, 4, ',', "0,0000"},
      {345.32731, 4, ',', "345,3273"},
      {141.4213562373095, 3, '.', "141.421"},
      {141.4213562373095, 3, ',', "141,421"},
      {0, 3, '.', "0.000"},
      {0, 3, ',', "0,000"},
      {5, 3, ',', "5,000"},
      // Without padding, however many integer digits.
      {1234567.8916, 3, '.', "1234567.892"},
      {0.5, 4, '.', "0.5000"},
      // Carries through every digit; 9.99995 is a hair above the tie.
      {9.99995, 4, '.', "10.0000"},
      {9.99995, 4, ',', "10,0000"},
      {399.99995, 4, '.', "400.0000"},
      {999.9995, 3, '.', "1000.000"},
      {999.9995, 3, ',', "1000,000"},
      {0.0005, 3, ',', "0,001"},
      // A hair below the tie, 99.999949999999998..., even at 18 digits.
      {99.99995, 4, '.', "99.9999"},
      {99.99995, 4, ',', "99,9999"},
      // The sign bit is shown.
      {-0.0, 4, '.', "-0.0000"},
      {-2.5, 3, ',', "-2,500"},
  };
  for (const NumberCase& c : cases) {
    char room[FixedField::kCapacity + 1];
    room[c.text.size()] = '\x7f';
    char* const end = write_sheet_number(c.value, c.decimals, c.decimal_point, room);
    EXPECT_EQ(std::string_view(room, static_cast<std::size_t>(end - room)), c.text)
        << c.value << " with " << c.decimals << " decimals and '" << c.decimal_point << "'";
    EXPECT_EQ(room[c.text.size()], '\x7f') << c.value;
  }
}

TEST(ColumnDecimals, FourForAnglesThreeForDistances) {
  EXPECT_EQ(column_decimals(Column::angle), 4);
  EXPECT_EQ(column_decimals(Column::a1), 4);
  EXPECT_EQ(column_decimals(Column::a2), 4);
  EXPECT_EQ(column_decimals(Column::d1), 3);
  EXPECT_EQ(column_decimals(Column::d2), 3);
}

struct HeaderCase {
  std::string_view columns;
  char separator;
  bool one_name;
  std::vector<std::string_view> names;  // the job's own header line's fields
  std::string_view line;
};

TEST(SheetHeader, NamesTheColumns) {
  const HeaderCase cases[] = {
      {"angle", ' ', false, {}, "angle"},
      {"angle,d1", ' ', false, {}, "angle d1"},
      {"names,angle", ';', false, {}, "station;target1;target2;angle"},
      {"names,angle", '\t', false, {}, "station\ttarget1\ttarget2\tangle"},
      {"names,angle,d1", ';', true, {}, "target;angle;d1"},
      {"d2,a2,names,a1", ' ', true, {}, "d2 a2 target a1"},
      {"names,angle,a1,a2,d1,d2", ' ', false, {}, "station target1 target2 angle a1 a2 d1 d2"},
      // The job's own header line names the names column.
      {"names,angle", ';', false, {"Stanowisko", "Cel 1", "Cel 2"}, "Stanowisko;Cel 1;Cel 2;angle"},
      {"names,angle,d1", ';', true, {"Cel"}, "Cel;angle;d1"},
      // The setting-out form takes the first of the line's fields.
      {"names,angle,d1", ';', true, {"Cel", "Uwagi"}, "Cel;angle;d1"},
      // The names form, the first three of more.
      {"angle,names", '\t', false, {"St", "Cel 1", "Cel 2", "Opis"}, "angle\tSt\tCel 1\tCel 2"},
      // Too few for the three names: the default words.
      {"names,angle", ';', false, {"St", "Cel"}, "station;target1;target2;angle"},
      // Names in the output's quoting.
      {"names,angle",
       ';',
       false,
       {"St;1", "Cel \"A\"", "Cel B"},
       "\"St;1\";\"Cel \"\"A\"\"\";Cel B;angle"},
      {"names,angle", ' ', false, {"St", "Cel 1", "Cel 2"}, "St \"Cel 1\" \"Cel 2\" angle"},
      // Without the names column the job's names are not shown.
      {"angle,d1", ';', false, {"St", "Cel 1", "Cel 2"}, "angle;d1"},
  };
  for (const HeaderCase& c : cases) {
    SheetForm sheet;
    const ColumnsRead read = read_columns(c.columns);
    ASSERT_EQ(read.error, ColumnsError::none) << c.columns;
    sheet.columns = read.columns;
    sheet.separator = c.separator;
    sheet.one_name = c.one_name;
    char room[256];
    const std::string_view line = sheet_header(sheet, c.names, room);
    EXPECT_EQ(line, c.line) << c.columns;
    EXPECT_EQ(line.data(), room) << c.columns;
  }
}

}  // namespace
}  // namespace kat
