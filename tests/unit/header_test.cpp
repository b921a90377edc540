#include "list/header.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace kat {
namespace {

struct HeaderCase {
  std::string_view line;
  Separator separator;
  Header header;
  PointColumns columns;  // when named
};

Header header_of(std::string_view line, Separator separator, PointColumns& columns) {
  std::array<std::string_view, kMaxHeaderFields> fields;
  std::string room(line.size(), '\0');
  const SplitLine split = split_fields(line, separator, fields, room);
  return point_list_header(fields, split.count, FileFormat{separator, ','}, columns);
}

TEST(PointListHeader, NamedColumnsInAnyOrder) {
  const HeaderCase cases[] = {
      {"Nr;X;Y;H;Kod", Separator::semicolon, Header::named, {0, 1, 2}},
      {"Nr;Y;X;H", Separator::semicolon, Header::named, {0, 2, 1}},
      {"\"Punkt\";\"x\";\"y\"", Separator::semicolon, Header::named, {0, 1, 2}},
      {"Kod;H;y;x;PKT", Separator::semicolon, Header::named, {4, 3, 2}},
      {"numer\tX\tY", Separator::tab, Header::named, {0, 1, 2}},
      {"Point X Y", Separator::blanks, Header::named, {0, 1, 2}},
      {"ID;NAME_X;X;Y", Separator::semicolon, Header::named, {0, 2, 3}},
      // A header that cannot be data but whose columns cannot be told.
      {"Punkt;Wsp. X;Wsp. Y", Separator::semicolon, Header::unnamed, {}},
      {"Nr;X;X;Y", Separator::semicolon, Header::unnamed, {}},
      {"Nr;Name;X;Y", Separator::semicolon, Header::unnamed, {}},
      {"Nr;X", Separator::semicolon, Header::unnamed, {}},
      {"Wykaz punktów", Separator::blanks, Header::unnamed, {}},
      // Data, whatever its name: an X or a Y that is a number.
      {"Nr;1;Y", Separator::semicolon, Header::none, {}},
      {"X;Y;5 712 360,01", Separator::semicolon, Header::none, {}},
      {"P1;5712345,12;6543210,45", Separator::semicolon, Header::none, {}},
      {"P1;1e999;x", Separator::semicolon, Header::none, {}},
      // Numbers with the other decimal mark: data, which fails naming them.
      {"1001;5712345.12;6543210.45", Separator::semicolon, Header::none, {}},
      {"Nr;X;5 712 345.12", Separator::semicolon, Header::none, {}},
      // No letter: no header, but a line that fails.
      {"----;----;----", Separator::semicolon, Header::none, {}},
      // Only an ASCII letter counts: bytes beyond ASCII may be no letters.
      {"Ł;—;—", Separator::semicolon, Header::none, {}},
      {"Łódź;—;—", Separator::semicolon, Header::unnamed, {}},
      // Begins as a number: a mistyped one, no name of a column.
      {"P1;5712a45;65432b0", Separator::semicolon, Header::none, {}},
      {"P1;-X;.Y", Separator::semicolon, Header::none, {}},
  };
  for (const HeaderCase& c : cases) {
    PointColumns columns{7, 8, 9};
    EXPECT_EQ(header_of(c.line, c.separator, columns), c.header) << c.line;
    if (c.header != Header::named) {
      EXPECT_EQ(columns.name, 7u) << c.line << ": columns changed";
      continue;
    }
    EXPECT_EQ(columns.name, c.columns.name) << c.line;
    EXPECT_EQ(columns.x, c.columns.x) << c.line;
    EXPECT_EQ(columns.y, c.columns.y) << c.line;
  }
  EXPECT_EQ((PointColumns{4, 3, 2}).needed(), 5u);
}

TEST(CoordinatesHeader, NoFieldANumber) {
  const std::pair<std::string_view, bool> cases[] = {
      {"X0;Y0;X1;Y1;X2;Y2", true},
      {"\"Stanowisko X\";Y;X1;Y1;X2;Y2", true},
      {"a", true},
      {"X0;Y0;X1;Y1;X2;5", false},
      {"1;2;3;4;5;6", false},
      {"\"1\";2;3;4;5;6", false},
      // Numbers with the other decimal mark (the format's is '.'), and a
      // line without letters, are records, which fail naming their texts.
      {"5712345,120;6543210,450;5712598,775;6543087,310;5712101,402;6543455,968", false},
      {"X0;Y0;X1;Y1;X2;5,5", false},
      {"-;-;-;-;-;-", false},
      {"\"\";\"\";\"\";\"\";\"\";\"\"", false},
      // Numbers that cannot be read, beyond ASCII: no letters, and they
      // begin as numbers.
      {"5\xe2\x80\x89"
       "712,5;6\xe2\x80\x89"
       "543;1;2;3;4",
       false},
      {"\xff\xfe"
       "1\x00"
       "0;\x00"
       "1",
       false},
      // A line whose quotes cannot be taken apart stays a record.
      {"\"X0;Y0", false},
  };
  for (const auto& [line, header] : cases) {
    std::string room(line.size(), '\0');
    EXPECT_EQ(is_coordinates_header(line, FileFormat{Separator::semicolon, '.'}, room), header)
        << line;
  }
  // A line with more fields than a header is looked at for stays a record.
  std::string many;
  for (std::size_t i = 0; i <= kMaxHeaderFields; ++i) many += "a;";
  std::string room(many.size(), '\0');
  EXPECT_FALSE(is_coordinates_header(many, FileFormat{Separator::semicolon, '.'}, room));
}

// A coordinate list whose names a job's header line may hold.
class NamesHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    long long first_line = 0;
    points_.add("1001", {1, 1}, 1, first_line);
    points_.add("Cel", {2, 2}, 2, first_line);
    points_.add("Nr", {3, 3}, 3, first_line);
    points_.add("Nr", {4, 4}, 4, first_line);  // ambiguous
    points_.add_unreadable("St 2", 5);
  }

  bool header(std::string_view line, Separator separator) {
    std::array<std::string_view, kMaxHeaderFields> fields;
    std::string room(line.size(), '\0');
    const SplitLine split = split_fields(line, separator, fields, room);
    EXPECT_EQ(split.error, FieldError::none) << line;
    return is_names_header(fields, split.count, points_);
  }

  PointTable points_;
};

TEST_F(NamesHeader, EveryFieldAHeadingAndNoneAPoint) {
  const std::pair<std::string_view, bool> cases[] = {
      {"Stanowisko;Cel 1;Cel 2", true},
      {"STANOWISKO;CEL 1;CEL 2", true},
      {"Station;Target 1;Target 2", true},
      {"St;cel;cel", true},
      {"stn;Backsight", true},
      {"Cel 12", true},
      {"target", true},
      {"Numer;Punkt;Pkt;Point;Name;Id", true},
      {"Punkt 1;numer 2;POINT 3", true},
      // A word and a number with no blank between, or a short word and a
      // number, name points as often as columns: St1, Cel2, Nr 3.
      {"station;target1;target2", false},
      {"St;cel1;cel2", false},
      {"st1;st2;st3", false},
      {"nr 7", false},
      {"nr1;pkt 2;ID3", false},
      {"Stanowisko;St 3", false},
      {"\"Cel 1\";\"Cel 2\"", true},
      // The Polish word with and without its letter, in UTF-8 and in
      // Windows-1250, small and capital.
      {"Nawiazanie", true},
      {"nawi\xc4\x85zanie", true},
      {"NAWI\xc4\x84ZANIE", true},
      {"Nawi\xb9zanie", true},
      {"NAWI\xa5ZANIE", true},
      {"Nawi\xc4\x85zanie 2", true},
      // A field that is no heading.
      {"Stanowisko;Cel;X", false},
      {"Stanowisko;Uwagi", false},
      {"Stanowiska", false},
      {"Cele", false},
      {"Cel 1a", false},
      {"Cel-1", false},
      {"Cel 1 2", false},
      {"1", false},
      {"Stanowisko;2", false},
      {"Nawi\xc4zanie", false},
      {"A;B;C", false},
      {"1001;1002;1003", false},
      // A field that is a point of the list, whatever it holds there.
      {"Stanowisko;Cel", false},
      {"Cel;Stanowisko", false},
      {"Nr;Cel 1", false},
      {"Stanowisko;St 2", false},
      // Empty fields are skipped; a line of nothing else is no header.
      {"Stanowisko;;Cel 2", true},
      {";Cel 1;", true},
      {";;", false},
      {"\"\";\"\"", false},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(header(line, Separator::semicolon), expected) << line;
  }
}

TEST_F(NamesHeader, FieldsAsTheJobSeparatesThem) {
  EXPECT_TRUE(header("Stanowisko\tCel 1\tCel 2", Separator::tab));
  EXPECT_TRUE(header("Stanowisko Target Backsight", Separator::blanks));
  // Runs of blanks separate: "Cel" and "1" are two fields, and "1" no
  // heading.
  EXPECT_FALSE(header("Stanowisko Cel 1 Cel 2", Separator::blanks));
  EXPECT_TRUE(header("Stanowisko,Cel 1,Cel 2", Separator::comma));
}

TEST_F(NamesHeader, ALineOfMoreFieldsThanLookedAtIsData) {
  std::array<std::string_view, 3> fields = {"St", "Cel 1", "Cel 2"};
  EXPECT_TRUE(is_names_header(fields, 3, points_));
  EXPECT_TRUE(is_names_header(fields, 2, points_));
  EXPECT_FALSE(is_names_header(fields, 4, points_));
  EXPECT_FALSE(is_names_header(fields, 0, points_));
}

}  // namespace
}  // namespace kat
