#pragma once
// The page table of a test program: one for the whole program, as the station has one for its run, handed to the
// main windows the tests build. A test registers the station's pages in it, or pages of its own.

#include "shell/pagefactory.h"

namespace testpages {

inline PageFactory &table()
{
    static PageFactory pages;
    return pages;
}

} // namespace testpages
