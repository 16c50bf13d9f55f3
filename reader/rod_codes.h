/*
 * Each ROD record begins with a two-character code. The code is packed into a 16-bit number, and a
 * table with one entry for every possible 16-bit value turns that number into a small RodRecord
 * value for the reader's switch. Codes that have no entry map to RodRecord::Unknown, which the
 * reader reports as an invalid token while it keeps reading. The file also holds the magic text
 * that the first line of a versioned file must start with, and other fixed texts of the format.
 */
#pragma once
// Record codes and fixed texts of the ROD format.

#include <array>
#include <cstdint>
#include <string_view>

// Packs the first character into the high byte and the second into the low byte, so rod_code('M',
// 'O') is 0x4D4F. Each char goes through unsigned char first. Without that cast, a byte above 0x7F
// on a signed-char platform would sign-extend, and as the second character it would overwrite the
// high byte through the OR.
constexpr std::uint16_t rod_code(char first, char second) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(first) << 8 |
                                    static_cast<unsigned char>(second));
}

namespace rod_record {
// Report level.
constexpr std::uint16_t MO = rod_code('M', 'O'), BG = rod_code('B', 'G'),
                        VM = rod_code('V', 'M'), VO = rod_code('V', 'O'),
                        VS = rod_code('V', 'S'), VP = rod_code('V', 'P'),
                        SO = rod_code('S', 'O'), PT = rod_code('P', 'T'),
                        CI = rod_code('C', 'I'), DP = rod_code('D', 'P'),
                        DE = rod_code('D', 'E'), TG = rod_code('T', 'G'),
                        CP = rod_code('C', 'P'), OP = rod_code('O', 'P'),
                        FO = rod_code('F', 'O'), FX = rod_code('F', 'X'),
                        FI = rod_code('F', 'I'), NI = rod_code('N', 'I'),
                        FA = rod_code('F', 'A'), FP = rod_code('F', 'P'),
                        DB = rod_code('D', 'B'), DI = rod_code('D', 'I');
// Services and tests.
constexpr std::uint16_t NS = rod_code('N', 'S'), TS = rod_code('T', 'S'),
                        TE = rod_code('T', 'E'), TV = rod_code('T', 'V'),
                        TC = rod_code('T', 'C'), TI = rod_code('T', 'I'),
                        LI = rod_code('L', 'I'), RS = rod_code('R', 'S'),
                        TF = rod_code('T', 'F'), NT = rod_code('N', 'T'),
                        FT = rod_code('F', 'T'), RT = rod_code('R', 'T'),
                        DT = rod_code('D', 'T'), EI = rod_code('E', 'I'),
                        IC = rod_code('I', 'C'), VI = rod_code('V', 'I');
// Elements and below.
constexpr std::uint16_t NB = rod_code('N', 'B'), NV = rod_code('N', 'V'),
                        IN = rod_code('I', 'N'), VA = rod_code('V', 'A'),
                        V1 = rod_code('V', '1'), V2 = rod_code('V', '2'),
                        RV = rod_code('R', 'V'), BD = rod_code('B', 'D'),
                        FB = rod_code('F', 'B'), EN = rod_code('E', 'N'),
                        MN = rod_code('M', 'N'), MC = rod_code('M', 'C'),
                        MP = rod_code('M', 'P');
// Notes on any level.
constexpr std::uint16_t KL = rod_code('K', 'L'), CO = rod_code('C', 'O'),
                        RQ = rod_code('R', 'Q'), AS = rod_code('A', 'S'),
                        AT = rod_code('A', 'T');
}  // namespace rod_record

// Dense numbers of the record codes (0 for any other code), so that a switch
// on a record compiles to one indexed jump rather than a chain of compares.
enum class RodRecord : std::uint8_t {
  // Unknown must stay first, with value 0. The table below is value-initialised, so every code it
  // does not set reads back as Unknown. The order of the other names only has to match their table
  // entries.
  Unknown,
  MO,
  BG,
  VM,
  VO,
  VS,
  VP,
  SO,
  PT,
  CI,
  DP,
  DE,
  TG,
  CP,
  OP,
  FO,
  FX,
  FI,
  NI,
  FA,
  FP,
  DB,
  DI,
  NS,
  TS,
  TE,
  TV,
  TC,
  TI,
  LI,
  RS,
  TF,
  NT,
  FT,
  RT,
  DT,
  EI,
  IC,
  VI,
  NB,
  NV,
  IN,
  VA,
  V1,
  V2,
  RV,
  BD,
  FB,
  EN,
  MN,
  MC,
  MP,
  KL,
  CO,
  RQ,
  AS,
  AT,
};

// The lookup is built at compile time. It has 65536 one-byte entries, so any pair of characters
// indexes inside it and no range check is needed. Adding a record takes three edits: a rod_record
// constant, a RodRecord name and a line here. Otherwise the new code still reads as Unknown.
inline constexpr auto kRodRecordOfCode = [] {
  std::array<RodRecord, 65536> table{};
  table[rod_record::MO] = RodRecord::MO;
  table[rod_record::BG] = RodRecord::BG;
  table[rod_record::VM] = RodRecord::VM;
  table[rod_record::VO] = RodRecord::VO;
  table[rod_record::VS] = RodRecord::VS;
  table[rod_record::VP] = RodRecord::VP;
  table[rod_record::SO] = RodRecord::SO;
  table[rod_record::PT] = RodRecord::PT;
  table[rod_record::CI] = RodRecord::CI;
  table[rod_record::DP] = RodRecord::DP;
  table[rod_record::DE] = RodRecord::DE;
  table[rod_record::TG] = RodRecord::TG;
  table[rod_record::CP] = RodRecord::CP;
  table[rod_record::OP] = RodRecord::OP;
  table[rod_record::FO] = RodRecord::FO;
  table[rod_record::FX] = RodRecord::FX;
  table[rod_record::FI] = RodRecord::FI;
  table[rod_record::NI] = RodRecord::NI;
  table[rod_record::FA] = RodRecord::FA;
  table[rod_record::FP] = RodRecord::FP;
  table[rod_record::DB] = RodRecord::DB;
  table[rod_record::DI] = RodRecord::DI;
  table[rod_record::NS] = RodRecord::NS;
  table[rod_record::TS] = RodRecord::TS;
  table[rod_record::TE] = RodRecord::TE;
  table[rod_record::TV] = RodRecord::TV;
  table[rod_record::TC] = RodRecord::TC;
  table[rod_record::TI] = RodRecord::TI;
  table[rod_record::LI] = RodRecord::LI;
  table[rod_record::RS] = RodRecord::RS;
  table[rod_record::TF] = RodRecord::TF;
  table[rod_record::NT] = RodRecord::NT;
  table[rod_record::FT] = RodRecord::FT;
  table[rod_record::RT] = RodRecord::RT;
  table[rod_record::DT] = RodRecord::DT;
  table[rod_record::EI] = RodRecord::EI;
  table[rod_record::IC] = RodRecord::IC;
  table[rod_record::VI] = RodRecord::VI;
  table[rod_record::NB] = RodRecord::NB;
  table[rod_record::NV] = RodRecord::NV;
  table[rod_record::IN] = RodRecord::IN;
  table[rod_record::VA] = RodRecord::VA;
  table[rod_record::V1] = RodRecord::V1;
  table[rod_record::V2] = RodRecord::V2;
  table[rod_record::RV] = RodRecord::RV;
  table[rod_record::BD] = RodRecord::BD;
  table[rod_record::FB] = RodRecord::FB;
  table[rod_record::EN] = RodRecord::EN;
  table[rod_record::MN] = RodRecord::MN;
  table[rod_record::MC] = RodRecord::MC;
  table[rod_record::MP] = RodRecord::MP;
  table[rod_record::KL] = RodRecord::KL;
  table[rod_record::CO] = RodRecord::CO;
  table[rod_record::RQ] = RodRecord::RQ;
  table[rod_record::AS] = RodRecord::AS;
  table[rod_record::AT] = RodRecord::AT;
  return table;
}();

// Callers with a one-character line pass '\0' as the second character. That pair is a valid index
// and reads as Unknown unless some code matches it.
constexpr RodRecord rod_record_of(char first, char second) {
  return kRodRecordOfCode[rod_code(first, second)];
}

// check_header compares the start of the first line with this text. It then expects three
// dot-separated numbers right after it.
inline constexpr std::string_view kRodHeaderMagic = "XANTO ProvKit ROD:";
inline constexpr std::string_view kCoverageMarker = "XNTCOV_";
inline constexpr std::string_view kCoveragePrefix = "Coverage ";
inline constexpr const char* kSqlTableElement = "sql table";
inline constexpr const char* kSqlTableEnd = "End of sql table";
inline constexpr const char* kEnvironmentElement = "Environment";
inline constexpr const char* kStubElement = "Stub";
inline constexpr const char* kExceptionElement = "Exception";
inline constexpr const char* kIncorrectStatus = "INCORRECT";
