#pragma once

#include "runtime/config-trinkle.hpp"

// The colour roles the framework kit names that this game's palette lacks.
namespace carried::framework::GameUtils {

inline const ColorTriple cl_titlecolor{255, 255, 255};
inline const ColorTriple cl_iconbg{60, 45, 30};
inline const ColorTriple cl_modalitemtext{60, 40, 20};
inline const ColorTriple cl_pink{235, 110, 170};
inline const ColorTriple cl_purple{140, 70, 190};
inline const ColorTriple cl_yellow{240, 210, 40};
inline const ColorTriple cl_dark_blue{20, 40, 130};
inline const ColorGradient cl_light_gradient{{250, 245, 235}, {215, 205, 185}};

}  // namespace carried::framework::GameUtils
