#pragma once
// Record codes and fixed texts of the ROD format.

#include <cstdint>
#include <string_view>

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

inline constexpr std::string_view kRodHeaderMagic = "XANTO ProvKit ROD:";
inline constexpr std::string_view kCoverageMarker = "XNTCOV_";
inline constexpr std::string_view kCoveragePrefix = "Coverage ";
inline constexpr const char* kSqlTableElement = "sql table";
inline constexpr const char* kSqlTableEnd = "End of sql table";
inline constexpr const char* kEnvironmentElement = "Environment";
inline constexpr const char* kStubElement = "Stub";
inline constexpr const char* kExceptionElement = "Exception";
inline constexpr const char* kIncorrectStatus = "INCORRECT";
