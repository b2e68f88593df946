// Picture recipes: one drawing step per line ("planet centre=250,215 radius=130 colours=16..31"),
// run top to bottom onto a 320x200 canvas and its palette.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "build_data/fonts.h"
#include "build_data/image.h"
#include "build_data/text_lines.h"

namespace build_data {

struct colour_range {
    int first = 0, last = 0;
    int count() const { return last - first + 1; }
};

struct point {
    double x = 0, y = 0;
};

// The settings of one recipe line; every setting must be read, so a misspelt one is reported.
class step_settings {
  public:
    step_settings(std::string step, std::map<std::string, std::string> values, const std::string& source,
                  std::size_t line);
    double number(const std::string& key, double fallback, double low, double high);
    double number(const std::string& key, double low, double high);  // required
    colour_range colours(const std::string& key);                      // "16..31", inside 0..79
    colour_range colours(const std::string& key, colour_range fallback);
    point at(const std::string& key);
    point at(const std::string& key, point fallback);
    colour rgb(const std::string& key);
    std::string text(const std::string& key);
    std::string text(const std::string& key, const std::string& fallback);
    bool has(const std::string& key) const { return values_.count(key) > 0; }
    void finish() const;  // fails on a setting no one read
    [[noreturn]] void fail(const std::string& message) const;

  private:
    const std::string* raw(const std::string& key);
    std::string step_;
    std::map<std::string, std::string> values_;
    std::set<std::string> used_;
    const std::string& source_;
    std::size_t line_;
};

struct canvas {
    picture pic;
    const page_font* font = nullptr;                       // for captions
    const std::map<std::string, glyph_art>* logo_letters = nullptr;
};

// Runs every step of the recipe in order and returns the finished picture with its palette.
picture run_recipe(const source_text& recipe, const page_font& font, const std::map<std::string, glyph_art>& letters);

// The painters, one per recipe step name.
void paint_palette_step(const std::string& step, step_settings& s, canvas& c);
void paint_nebula(step_settings& s, canvas& c);
void paint_stars(step_settings& s, canvas& c);
void paint_planet(step_settings& s, canvas& c);
void paint_ring(step_settings& s, canvas& c);
void paint_logo(step_settings& s, canvas& c);
void paint_caption(step_settings& s, canvas& c);
void paint_glint(step_settings& s, canvas& c);
void paint_sky(step_settings& s, canvas& c);
void paint_mountains(step_settings& s, canvas& c);
void paint_water(step_settings& s, canvas& c);
void paint_fill(step_settings& s, canvas& c);
void paint_diamond(step_settings& s, canvas& c);
void paint_grain(step_settings& s, canvas& c);

}  // namespace build_data
