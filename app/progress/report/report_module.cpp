// Drawing the progress report: cairo's PDF and PNG surfaces with the app's fonts through
// FreeType and HarfBuzz. A module of its own (cairo brings pixman, fontconfig and its surfaces'
// libraries), opened the first time a grown-up asks for a report (progress/Report.cpp).
#include "progress/report/report_draw.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

namespace progress {

namespace {

// A4 in points, as the PDF's page and the PNG's picture (at twice the size).
constexpr double kPageW = 595.28, kPageH = 841.89;
constexpr double kMargin = 40, kInnerW = kPageW - 2 * kMargin;
constexpr double kPngScale = 2;

struct Rgb {
    double r, g, b;
};
// Splits 0xRRGGBB into fractions from 0 to 1, as cairo takes them: 0xFFD45C gives 1.0, 212/255 =
// 0.83 and 92/255 = 0.36.
Rgb hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
// The progress screen's colours: grey not tried, yellow practising, blue can do it.
const Rgb kNotTried = hex(0xE4E4EA), kPractising = hex(0xFFD45C), kCanDo = hex(0x5B9BF0);
const Rgb kInk = hex(0x2D2A4A), kSoftInk = hex(0x77748F), kBar = hex(0x7BC67E), kLine = hex(0xCFCCE0);

// Paints nothing by itself: it sets the source colour, which stays for all drawing until the next
// change.
void fill(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// One font file: FreeType for cairo's drawing, HarfBuzz for shaping (the same glyph numbers).
struct Face {
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
    hb_font_t* hb = nullptr;
    // Font units per em. hb_font_create() scales to this number, so shaped advances come in these
    // units and size / upem turns them into points.
    double upem = 1000;
};

// The app's fonts, loaded once: cairo keeps faces in its own caches past any one report, so
// they live as long as the program.
class Fonts {
  public:
    // Returns the set already loaded from this folder, or loads it. On failure it returns null
    // with `error` filled and keeps the set out of the list, so the next report tries again. The
    // list has no lock of its own and relies on the mutex in drawReport().
    static Fonts* get(const std::filesystem::path& dir, std::string& error) {
        // Every set ever loaded stays in a list that is never destroyed: a static owner would
        // free the faces at exit while HarfBuzz's and cairo's objects still hang off them.
        static auto* loaded = new std::vector<std::pair<std::filesystem::path, Fonts*>>();
        for (const auto& [from, fonts] : *loaded)
            if (from == dir) return fonts;
        auto f = std::make_unique<Fonts>();
        if (!f->load(dir, error)) return nullptr;
        loaded->emplace_back(dir, f.get());
        return f.release();
    }

    bool load(const std::filesystem::path& dir, std::string& error) {
        if (FT_Init_FreeType(&lib_) != 0) {
            error = "the font library could not start";
            return false;
        }
        return open(dir / "Andika-Regular.ttf", regular, error) &&
               open(dir / "Andika-Bold.ttf", bold, error) && open(dir / "Lohit-Devanagari.ttf", deva, error);
    }

    Face regular, bold, deva;

  private:
    bool open(const std::filesystem::path& file, Face& face, std::string& error) {
        if (FT_New_Face(lib_, file.c_str(), 0, &face.ft) != 0) {
            error = "the font " + file.filename().string() + " could not be read";
            return false;
        }
        face.cairo = cairo_ft_font_face_create_for_ft_face(face.ft, 0);
        hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
        hb_face_t* hbFace = hb_face_create(blob, 0);
        // The HarfBuzz face keeps its own reference to the blob, and the font below keeps one to
        // the face, so both local references can go.
        hb_blob_destroy(blob);
        face.upem = hb_face_get_upem(hbFace);
        face.hb = hb_font_create(hbFace);
        hb_face_destroy(hbFace);
        // Writer::text() divides by upem, so it must not be zero.
        if (face.upem <= 0) face.upem = 1000;
        return true;
    }
    FT_Library lib_ = nullptr;
};

// Two bytes are enough to know the block: U+0915 is E0 A4 95 and matches on E0 A4. The casts
// matter where char is signed, since the byte E0 would then compare as a negative number.
bool hasDevanagari(std::string_view s) {
    // U+0900..U+097F is E0 A4 80 .. E0 A5 BF in UTF-8.
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) == 0xE0 &&
            (static_cast<unsigned char>(s[i + 1]) == 0xA4 || static_cast<unsigned char>(s[i + 1]) == 0xA5))
            return true;
    return false;
}

// Lays out a report page on a cairo context, for the PDF and the PNG alike. It owns neither the
// context nor the fonts, so both must outlive it. Coordinates are points from the top left, with y
// growing downwards.
class Writer {
  public:
    Writer(cairo_t* cr, Fonts& fonts) : cr_(cr), fonts_(fonts) {}

    enum class Align { Left, Centre, Right };

    // Shapes and draws one line with its baseline at y; returns its width. With `maxWidth` the
    // size shrinks until it fits (a long name stays whole).
    double text(std::string_view s, double x, double y, double size, bool bold = false,
                Align align = Align::Left, double maxWidth = 0, bool draw = true) {
        // The text takes the source colour the caller has set. One Devanagari letter anywhere
        // picks that face for the whole string, and `bold` then has no effect.
        if (s.empty()) return 0;
        // A Hindi text uses the face with both scripts, as the app's labels do.
        Face& face = hasDevanagari(s) ? fonts_.deva : bold ? fonts_.bold : fonts_.regular;
        hb_buffer_t* buf = hb_buffer_create();
        hb_buffer_add_utf8(buf, s.data(), static_cast<int>(s.size()), 0, static_cast<int>(s.size()));
        hb_buffer_guess_segment_properties(buf);
        hb_shape(face.hb, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        double advance = 0;
        for (unsigned i = 0; i < n; ++i)
            advance += pos[i].x_advance;
        double scale = size / face.upem;
        // Shrinks to an exact fit: 20000 units at size 14 and 1000 units per em make 280 points;
        // with maxWidth 200 the scale becomes 200 / 20000 = 0.01, which is size 10.
        if (maxWidth > 0 && advance * scale > maxWidth) scale = maxWidth / advance;
        const double width = advance * scale;
        if (draw) {
            double start = align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width;
            std::vector<cairo_glyph_t> glyphs(n);
            double pen = 0;
            for (unsigned i = 0; i < n; ++i) {
                glyphs[i].index = info[i].codepoint;
                glyphs[i].x = start + (pen + pos[i].x_offset) * scale;
                // HarfBuzz counts y upwards and cairo downwards, hence the minus.
                glyphs[i].y = y - pos[i].y_offset * scale;
                pen += pos[i].x_advance;
            }
            // Clusters tie the glyphs to the letters they show, so the PDF's text can be searched
            // and copied (a Hindi vowel sign drawn before its letter still reads in order).
            std::vector<cairo_text_cluster_t> clusters;
            for (unsigned i = 0; i < n;) {
                // Neighbouring glyphs with the same cluster value form one run, whose bytes reach
                // to the next run's value or the end of the text. A six-byte syllable shaped to
                // two glyphs, both marked 0, gives one cluster of 6 bytes and 2 glyphs.
                unsigned j = i;
                while (j < n && info[j].cluster == info[i].cluster)
                    ++j;
                const unsigned end = j < n ? info[j].cluster : static_cast<unsigned>(s.size());
                // Where cluster values run backwards the unsigned subtraction would wrap round, so
                // such a run counts 0 bytes.
                clusters.push_back({static_cast<int>(end > info[i].cluster ? end - info[i].cluster : 0),
                                    static_cast<int>(j - i)});
                i = j;
            }
            cairo_set_font_face(cr_, face.cairo);
            cairo_set_font_size(cr_, scale * face.upem);
            // Clusters must cover the text from its first byte in order; HarfBuzz's do for a
            // left-to-right line, else the glyphs go without them.
            int covered = 0;
            for (auto& c : clusters)
                covered += c.num_bytes;
            if (n && info[0].cluster == 0 && covered == static_cast<int>(s.size()))
                cairo_show_text_glyphs(cr_, s.data(), static_cast<int>(s.size()), glyphs.data(),
                                       static_cast<int>(n), clusters.data(),
                                       static_cast<int>(clusters.size()),
                                       static_cast<cairo_text_cluster_flags_t>(0));
            else
                cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(n));
        }
        hb_buffer_destroy(buf);
        return width;
    }

    void heading(const std::string& s, double y) {
        fill(cr_, kInk);
        text(s, kMargin, y, 14, true, Align::Left, kInnerW);
    }

    // Draws one child's page. The sections start at fixed heights and none moves with the length
    // of the one above, so making a section taller means changing the numbers after it too.
    void page(const ReportPage& p, const ReportTexts& t) {
        cairo_t* cr = cr_;
        // Paper: the PNG has no page of its own.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);

        fill(cr, kInk);
        // The name may take 60 per cent of the inner width, the title and date 38 per cent from
        // the right, which keeps about 10 points between them however long they are.
        text(p.name, kMargin, 72, 26, true, Align::Left, kInnerW * 0.6);
        fill(cr, kSoftInk);
        text(t.title, kPageW - kMargin, 60, 11, false, Align::Right, kInnerW * 0.38);
        text(p.date, kPageW - kMargin, 75, 11, false, Align::Right, kInnerW * 0.38);
        fill(cr, kLine);
        cairo_rectangle(cr, kMargin, 86, kInnerW, 1);
        cairo_fill(cr);

        grid(p.data, t, 112);
        minutes(p.data, t, 300);
        practise(p.data, t, 480);

        const double colW = (kInnerW - 20) / 2;
        list(t.difficult, p.difficult, t.none, kMargin, 560, colW);
        list(t.totals, p.totals, t.none, kMargin + colW + 20, 560, colW);

        fill(cr, kSoftInk);
        text(t.footer, kPageW / 2, kPageH - 28, 8, false, Align::Centre, kInnerW);
    }

  private:
    // Every tracing item in rows of 26, coloured by state, with a dot (practising) or a tick
    // (can do it) besides the colour, and the legend in words.
    void grid(const ProgressData& d, const ReportTexts& t, double y) {
        cairo_t* cr = cr_;
        heading(t.items, y);
        const int columns = 26;
        const double cell = kInnerW / columns, gap = 1.6;
        const double top = y + 10;
        // Capitals, small letters and numbers each start a row.
        int row = 0, column = 0;
        std::string group;
        for (const auto& it : d.items) {
            const std::string g = it.item.substr(0, it.item.find(':'));
            // A row just filled has already moved on and left column at 0, so small letters after
            // 26 capitals leave no blank row. Items of one group must stand together in the list
            // to share rows.
            if (!group.empty() && g != group && column != 0) {
                ++row;
                column = 0;
            }
            group = g;
            const double x = kMargin + column * cell, cy = top + row * cell;
            fill(cr, it.state == ItemState::CanDo        ? kCanDo
                     : it.state == ItemState::Practising ? kPractising
                                                         : kNotTried);
            cairo_rectangle(cr, x + gap / 2, cy + gap / 2, cell - gap, cell - gap);
            cairo_fill(cr);
            if (it.state == ItemState::CanDo)
                cairo_set_source_rgb(cr, 1, 1, 1);
            else
                fill(cr, kInk);
            const std::string label = itemText(it.item);
            text(label, x + cell / 2, cy + cell * 0.68, label.size() > 2 ? 7 : 9, false, Align::Centre,
                 cell - 3);
            mark(it.state, x + cell - gap / 2 - 4.2, cy + gap / 2 + 4.2);
            if (++column == columns) {
                ++row;
                column = 0;
            }
        }
        // Counts a last row that is only partly filled. With groups of 26, 26 and 10 and y = 112,
        // row goes from 2 to 3 and the legend's baseline lands at 122 + 3 * 19.82 + 16, about
        // 197.5.
        if (column != 0) ++row;
        double ly = top + row * cell + 16, lx = kMargin;
        const std::pair<ItemState, const std::string*> legend[] = {{ItemState::NotTried, &t.notTried},
                                                                   {ItemState::Practising, &t.practising},
                                                                   {ItemState::CanDo, &t.canDo}};
        for (const auto& [state, words] : legend) {
            fill(cr, state == ItemState::CanDo        ? kCanDo
                     : state == ItemState::Practising ? kPractising
                                                      : kNotTried);
            cairo_rectangle(cr, lx, ly - 9, 11, 11);
            cairo_fill(cr);
            mark(state, lx + 7.5, ly - 5.5);
            fill(cr, kInk);
            lx += 16 + text(*words, lx + 16, ly, 9, false, Align::Left, kInnerW / 3 - 24) + 14;
        }
    }

    // Draws nothing for NotTried. The tick is white and needs the blue already drawn under it. The
    // source colour is changed here, so callers set theirs again before drawing more.
    void mark(ItemState state, double cx, double cy) {
        cairo_t* cr = cr_;
        if (state == ItemState::Practising) {
            fill(cr, kInk);
            cairo_arc(cr, cx, cy, 1.6, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        } else if (state == ItemState::CanDo) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 1.1);
            cairo_move_to(cr, cx - 2.4, cy);
            cairo_line_to(cr, cx - 0.8, cy + 1.8);
            cairo_line_to(cr, cx + 2.4, cy - 2);
            cairo_stroke(cr);
        }
    }

    void minutes(const ProgressData& d, const ReportTexts& t, double y) {
        cairo_t* cr = cr_;
        heading(t.minutes, y);
        const double top = y + 22, h = 120, bottom = top + h;
        // Starts at 1 so that days without play do not divide by zero and a few seconds do not
        // fill the chart. A NaN fails the comparison in std::max and leaves the value as it was.
        float most = 1;
        for (float m : d.minutesPerDay)
            most = std::max(most, m);
        const double slot = kInnerW / std::max<std::size_t>(d.minutesPerDay.size(), 1);
        fill(cr, kLine);
        cairo_rectangle(cr, kMargin, bottom, kInnerW, 1);
        cairo_fill(cr);
        char buf[16];
        for (std::size_t i = 0; i < d.minutesPerDay.size(); ++i) {
            const double x = kMargin + i * slot;
            const double v = std::isfinite(d.minutesPerDay[i]) ? std::max(0.f, d.minutesPerDay[i]) : 0;
            // The 14 points held back leave room for the number over the tallest bar. With most =
            // 30, a day of 15 minutes gets 15 / 30 * 106 = 53 points.
            const double bh = v / most * (h - 14);
            if (v > 0) {
                fill(cr, kBar);
                cairo_rectangle(cr, x + slot * 0.18, bottom - bh, slot * 0.64, bh);
                cairo_fill(cr);
                fill(cr, kInk);
                std::snprintf(buf, sizeof buf, "%.0f", v);
                text(buf, x + slot / 2, bottom - bh - 3, 8, false, Align::Centre, slot);
            }
            if (i < d.dayLabels.size()) {
                const int day = d.dayLabels[i];
                // The last four digits are month and day, printed day first: a label ending in
                // 1231 gives "31/12".
                std::snprintf(buf, sizeof buf, "%02d/%02d", day % 100, day / 100 % 100);
                fill(cr, kSoftInk);
                text(buf, x + slot / 2, bottom + 12, 7.5, false, Align::Centre, slot - 2);
            }
        }
    }

    void practise(const ProgressData& d, const ReportTexts& t, double y) {
        cairo_t* cr = cr_;
        heading(t.practiseNext, y);
        // Five buttons and four gaps of 12 fill the inner width: (515.28 - 48) / 5 = 93.46 points
        // each. Items after the fifth are left out.
        const double w = (kInnerW - 4 * 12) / 5, top = y + 12, h = 34;
        for (std::size_t i = 0; i < d.practiseNext.size() && i < 5; ++i) {
            const double x = kMargin + i * (w + 12);
            fill(cr, hex(0x4A90E2));
            // Keeps a line from joining the first arc to an earlier point. cairo_arc() draws the
            // straight edge from one corner's end to the next one's start, so the corners must go
            // round in order: top right, bottom right, bottom left, top left.
            cairo_new_sub_path(cr);
            const double r = 10;
            cairo_arc(cr, x + w - r, top + r, r, -std::numbers::pi / 2, 0);
            cairo_arc(cr, x + w - r, top + h - r, r, 0, std::numbers::pi / 2);
            cairo_arc(cr, x + r, top + h - r, r, std::numbers::pi / 2, std::numbers::pi);
            cairo_arc(cr, x + r, top + r, r, std::numbers::pi, 1.5 * std::numbers::pi);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            text(itemText(d.practiseNext[i]), x + w / 2, top + 23, 16, true, Align::Centre, w - 8);
        }
    }

    void list(const std::string& title, const std::vector<std::string>& lines, const std::string& none,
              double x, double y, double width) {
        cairo_t* cr = cr_;
        fill(cr, kInk);
        text(title, x, y, 14, true, Align::Left, width);
        double ly = y + 22;
        if (lines.empty()) {
            fill(cr, kSoftInk);
            text(none, x, ly, 10, false, Align::Left, width);
        }
        // Stops at ten lines: from y = 560 the last baseline is 582 + 9 * 17 = 735, clear of the
        // footer at about 814.
        for (std::size_t i = 0; i < lines.size() && i < 10; ++i, ly += 17) {
            fill(cr, kInk);
            text(lines[i], x, ly, 10, false, Align::Left, width);
        }
    }

    cairo_t* cr_;
    Fonts& fonts_;
};

// cairo calls this for each piece of output, with the std::string as closure. It only appends, so
// the string must start empty and live until the surface is finished.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string statusText(cairo_status_t s) {
    return cairo_status_to_string(s);
}

} // namespace

// Draws all pages into the PDF, then the first one again as the picture, through the same
// Writer::page(). After an error `pdf` may hold part of a file and `png` may be untouched, so the
// bytes count only when the returned text is empty.
std::string drawReport(const std::vector<ReportPage>& pages, const ReportTexts& texts,
                       const std::filesystem::path& fontsDir, std::string& pdf, std::string& png) {
    // The fonts and cairo's font caches are shared; one report at a time.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (pages.empty()) return "there is no child to report on";
    std::string error;
    Fonts* fonts = Fonts::get(fontsDir, error);
    if (!fonts) return error;

    pdf.clear();
    {
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &pdf, kPageW, kPageH);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, texts.title.c_str());
        cairo_t* cr = cairo_create(surface);
        Writer w(cr, *fonts);
        for (const auto& p : pages) {
            w.page(p, texts);
            cairo_show_page(cr);
        }
        // cairo keeps an error on the context and ignores later drawing, so one check after all
        // pages is enough. It must be read before cairo_destroy().
        const cairo_status_t drawn = cairo_status(cr);
        cairo_destroy(cr);
        // Finishing writes the rest of the PDF through appendTo(), so `pdf` is complete only after
        // this call. Errors of that last writing show in the surface's status, read before the
        // surface is destroyed.
        cairo_surface_finish(surface);
        const cairo_status_t finished = cairo_surface_status(surface);
        cairo_surface_destroy(surface);
        if (drawn != CAIRO_STATUS_SUCCESS) return "the report could not be drawn (" + statusText(drawn) + ")";
        if (finished != CAIRO_STATUS_SUCCESS)
            return "the report could not be made (" + statusText(finished) + ")";
    }

    png.clear();
    {
        // Sizes are rounded up to whole pixels, 1190.56 by 1683.78 to 1191 by 1684, so no edge of
        // the page is cut.
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(kPageW * kPngScale)),
                                       static_cast<int>(std::ceil(kPageH * kPngScale)));
        cairo_t* cr = cairo_create(surface);
        // Lets page() go on drawing in points: x = 40 lands on pixel 80.
        cairo_scale(cr, kPngScale, kPngScale);
        Writer(cr, *fonts).page(pages.front(), texts);
        cairo_destroy(cr);
        const cairo_status_t s = cairo_surface_write_to_png_stream(surface, appendTo, &png);
        cairo_surface_destroy(surface);
        if (s != CAIRO_STATUS_SUCCESS)
            return "the picture of the report could not be made (" + statusText(s) + ")";
    }
    return "";
}

} // namespace progress

// progress::writeReport() finds this by name and casts it to its DrawReport type, so nothing
// checks the two signatures against each other: change both together. C linkage keeps the name as
// written, and default visibility keeps it findable. None of the pointers may be null, and `error`
// is overwritten even on success, with "".
extern "C" __attribute__((visibility("default"))) void
slate_report_draw(const std::vector<progress::ReportPage>* pages, const progress::ReportTexts* texts,
                  const std::filesystem::path* fontsDir, std::string* pdf, std::string* png,
                  std::string* error) {
    *error = progress::drawReport(*pages, *texts, *fontsDir, *pdf, *png);
}
