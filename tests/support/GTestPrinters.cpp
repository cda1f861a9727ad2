/*
 * Instantiates each listed printer once, satisfying the header's extern template declarations.
 */
#include "tests/support/GTestPrinters.h"

#define MVK_GTEST_PRINTER_DEFINITION(T) template std::string testing::PrintToString<T>(T const&);
MVK_GTEST_PRINTED_TYPES(MVK_GTEST_PRINTER_DEFINITION)
#undef MVK_GTEST_PRINTER_DEFINITION
