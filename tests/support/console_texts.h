// What the intro prints on its ways out, as the console shows it (the "$" that ends each is not
// printed): the tests' own statement of the texts, byte for byte.
#pragma once

#include <string>

namespace test_support {

inline const std::string end_text =
    "\n\rHohoo! Intro released 5.11.1993 \n\rTo kontak us, find the secret-bart (tosi hanka-la!) \n\r";
inline const std::string module_failure_text = "Data file corrupted ! ";
inline const std::string memory_failure_text = "Not enough memory to run, sorry. ";

}  // namespace test_support
