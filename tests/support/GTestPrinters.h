#pragma once
// The test framework's value printers for the types nearly every test
// compares, instantiated once (GTestPrinters.cpp) rather than in each test
// file: a failure message's printer is a sizeable function, and every file
// that compares an int would otherwise compile its own copy for the linker
// to throw away. Every test program precompiles this header and links the
// instantiations.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// X(type) for each type whose printer is instantiated once.
#define MVK_GTEST_PRINTED_TYPES(X) \
    X(bool)                        \
    X(char)                        \
    X(signed char)                 \
    X(unsigned char)               \
    X(short)                       \
    X(unsigned short)              \
    X(int)                         \
    X(unsigned int)                \
    X(long)                        \
    X(unsigned long)               \
    X(long long)                   \
    X(unsigned long long)          \
    X(float)                       \
    X(double)                      \
    X(std::nullptr_t)              \
    X(const char*)                 \
    X(const void*)                 \
    X(std::string)                 \
    X(std::vector<int>)            \
    X(std::vector<unsigned int>)   \
    X(std::vector<unsigned char>)  \
    X(std::vector<std::string>)

#define MVK_GTEST_PRINTER_DECLARATION(T) extern template std::string testing::PrintToString<T>(T const&);
MVK_GTEST_PRINTED_TYPES(MVK_GTEST_PRINTER_DECLARATION)
#undef MVK_GTEST_PRINTER_DECLARATION
