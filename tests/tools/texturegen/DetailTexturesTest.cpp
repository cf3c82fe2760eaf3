#include "tools/texturegen/DetailTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace texturegen {
namespace {

// Mean brightness step between neighbouring pixels across a column boundary (x, x + 1 wrapping),
// over the whole height and the three colour channels.
double ColumnStep(const Image& img, int x) {
    int x1 = (x + 1) % img.width;
    double sum = 0;
    for (int y = 0; y < img.height; ++y)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(img.At(x, y, c)) - int(img.At(x1, y, c)));
    return sum / (3.0 * img.height);
}

double RowStep(const Image& img, int y) {
    int y1 = (y + 1) % img.height;
    double sum = 0;
    for (int x = 0; x < img.width; ++x)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(img.At(x, y, c)) - int(img.At(x, y1, c)));
    return sum / (3.0 * img.width);
}

double ColumnMean(const Image& img, float u) {
    int x = int(u * float(img.width));
    double sum = 0;
    for (int y = 0; y < img.height; ++y) sum += img.At(x, y, 0);
    return sum / img.height;
}

TEST(DetailTextures, EveryTextureTilesSeamlesslyIsRepeatableAndKeepsTheSurfaceColour) {
    for (const DetailTexture& t : AllDetailTextures()) {
        Image img = t.make(128, 7);
        ASSERT_EQ(img.width, 128) << t.file;
        ASSERT_EQ(img.rgba.size(), size_t(128 * 128 * 4)) << t.file;
        // The seam (last column to the first, last row to the first) is no harsher than the
        // texture's ordinary steps between neighbours, or than the same place of a pattern that
        // repeats twice across (the facade's storeys and windows).
        double inside = 0;
        for (int x = 0; x < 126; x += 9) inside += ColumnStep(img, x) + RowStep(img, x);
        inside /= 2 * 14;
        EXPECT_LT(ColumnStep(img, 127), std::max(inside * 1.6, ColumnStep(img, 63) * 1.3) + 2) << t.file;
        EXPECT_LT(RowStep(img, 127), std::max(inside * 1.6, RowStep(img, 63) * 1.3) + 2) << t.file;
        EXPECT_EQ(t.make(128, 7).rgba, img.rgba) << t.file << ": the same seed makes the same image";
        EXPECT_NE(t.make(128, 8).rgba, img.rgba) << t.file << ": another seed another";
        // The clouds are cover, the night facade is drawn unlit as it is: neither is a detail texture.
        if (t.file == std::string("clouds.png") || t.file == std::string("facade_night.png")) continue;
        // Detail, not colour: bright on average and grey enough that the material's colour shows.
        double mean = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) mean += (img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2]) / 3.0;
        mean /= double(img.rgba.size() / 4);
        EXPECT_GT(mean, 150) << t.file;
    }
}

TEST(DetailTextures, AsphaltIsWornDarkerInTheTyreLines) {
    Image a = Asphalt(256, 3);
    for (float lane : {0.22f, 0.78f}) {
        EXPECT_LT(ColumnMean(a, lane) + 8, ColumnMean(a, 0.5f)) << "lane at " << lane << " against the crown";
        EXPECT_LT(ColumnMean(a, lane) + 8, ColumnMean(a, 0.12f)) << "lane at " << lane << " against the gap between wheels";
    }
}

TEST(DetailTextures, CloudsCoverPartOfTheSky) {
    Image c = Clouds(128, 5);
    int clear = 0, covered = 0;
    for (size_t i = 3; i < c.rgba.size(); i += 4) clear += c.rgba[i] < 20, covered += c.rgba[i] > 200;
    const int n = 128 * 128;
    EXPECT_GT(clear, n / 5);
    EXPECT_GT(covered, n / 50);
    EXPECT_LT(covered, n / 2);
}

}  // namespace
TEST(DetailTextures, TheNightFacadeHasDarkWallsAndMostWindowsLit) {
    Image day = Facade(128, 7), night = FacadeNight(128, 7);
    // A pane of each of the four windows (two storeys, two columns) and a spot of wall between them.
    int lit = 0;
    for (float v : {0.22f, 0.72f})
        for (float u : {0.2f, 0.7f}) {  // a pane, beside the mullion
            const int x = int(u * 128), y = int(v * 128);
            lit += night.At(x, y, 0) > 150 ? 1 : 0;
        }
    EXPECT_GE(lit, 2);
    EXPECT_GT(day.At(2, 64, 0), 180) << "the day wall is light";
    EXPECT_LT(night.At(2, 64, 0), 40) << "the night wall is dark";
}

}  // namespace texturegen
