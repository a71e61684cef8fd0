#pragma once

#include <cstdint>

/** The editor's colours (ARGB), shared by every component of the editor. */
namespace Palette
{
constexpr uint32_t background = 0xff1d1d1d;
constexpr uint32_t accentBlue = 0xff00b8f8;
constexpr uint32_t accentGreen = 0xff54bd61;
constexpr uint32_t accentOrange = 0xffffa600;
constexpr uint32_t accentRed = 0xffff6759;
constexpr uint32_t lightText = 0xffeee2df;
constexpr uint32_t white = 0xffffffff;
constexpr uint32_t grey = 0xff808080;
constexpr uint32_t black = 0xff000000;
} // namespace Palette
