/*
 * GLSL kept as string constants, so the `#if` lines inside them are settled by the shader compiler
 * for each program and not by the C++ build. The vertex stage places the corner and hands on
 * colour and texture coordinate; the fragment stage multiplies colour by texel and, on glyph rows,
 * puts filtered coverage in place of that product. The stages meet in `v_rgba_gamma` and `v_tc`,
 * so both need the same defines: with CONSTANT_TEXEL the colour arrives already multiplied by the
 * texel, and the fragment stage samples nothing. That variant also needs TEXT_COVERAGE 0, because
 * the glyph filter reads `t`, which is declared only where the fragment stage samples.
 */
#pragma once
// Source text of the painter's shader programs. The painter puts before each
// stage the version line and the defines NEW_SHADER_INTERFACE, DUAL_SOURCE,
// DITHERING, SRGB_TEXTURES, TEXT_COVERAGE (0: a program without the glyph
// filter, for triangles that sample no glyph), LCD_TEXT (0: the glyph filter
// for greyscale text only), CONSTANT_TEXEL (1: the program for triangles whose
// three texture coordinates are one point, sampled once a vertex instead of
// once a pixel) and PLAIN_PICTURE (1: the texel as it is and nothing else, the
// inside of an opaque picture), then the caller's prefix (which may set
// SCREEN_LINEAR and SIZE_FROM_SAMPLER below), then kCommon.

namespace ondrel_gl::shader_source {

// What both stages share, put before either stage's own text.
inline constexpr const char* kCommon = R"glsl(
#ifdef GL_ES
precision mediump float;
#endif
vec3 srgb_gamma_from_linear(vec3 rgb) {
    vec3 lower = rgb * 12.92;
    vec3 higher = 1.055 * pow(rgb, vec3(1.0 / 2.4)) - 0.055;
    return mix(higher, lower, vec3(lessThan(rgb, vec3(0.0031308))));
}

// Every vertex lies at w = 1, so interpolating in screen space gives what
// perspective-correct interpolation gives, with less work a pixel (a shader
// prefix may set it).
#ifndef SCREEN_LINEAR
#if NEW_SHADER_INTERFACE && !defined(GL_ES)
#define SCREEN_LINEAR noperspective
#else
#define SCREEN_LINEAR
#endif
#endif

// A mask glyph's u is shifted by 2; a negative v marks greyscale text.
vec2 texel_point(vec2 tc) {
    return vec2(tc.x >= 2.0 ? tc.x - 2.0 : tc.x, abs(tc.y));
}
)glsl";

// Positions count from the top left with y downwards, in the units of `u_screen_size`, so y is
// flipped for clip space: on an 800 by 600 screen (200, 150) becomes (-0.5, 0.5). Colours must
// arrive as 0 to 255, not normalised, since they are divided here: 51 gives 0.2. `v_tc` keeps its
// shift and sign, because the fragment stage still tests them after `texel_point` has removed them
// from its own copy. A vertex has no screen derivatives to choose a mip level from, hence the
// explicit level 0. The sRGB conversion comes before the product, which is taken on gamma values.
inline constexpr const char* kVertex = R"glsl(
uniform vec2 u_screen_size;
// The position (xy) and the texture coordinate (zw), side by side in a vertex:
// one attribute, which a software renderer fetches in one go.
#if NEW_SHADER_INTERFACE
in vec4 a_pos_tc;
in vec4 a_srgba;
SCREEN_LINEAR out vec4 v_rgba_gamma;
SCREEN_LINEAR out vec2 v_tc;
#define SAMPLE_BASE_LEVEL(uv) textureLod(u_sampler, uv, 0.0)
#else
attribute vec4 a_pos_tc;
attribute vec4 a_srgba;
varying vec4 v_rgba_gamma;
varying vec2 v_tc;
#define SAMPLE_BASE_LEVEL(uv) texture2DLod(u_sampler, uv, 0.0)
#endif
#if CONSTANT_TEXEL
uniform sampler2D u_sampler;
#endif
void main() {
    vec2 pos = a_pos_tc.xy, tc = a_pos_tc.zw;
    gl_Position = vec4(2.0 * pos.x / u_screen_size.x - 1.0, 1.0 - 2.0 * pos.y / u_screen_size.y, 0.0, 1.0);
    v_rgba_gamma = a_srgba / 255.0;
    v_tc = tc;
#if CONSTANT_TEXEL
    // Every pixel of the triangle samples this one point, at the base level
    // as a pixel with no footprint does.
    vec4 tex = SAMPLE_BASE_LEVEL(texel_point(tc));
#if SRGB_TEXTURES
    tex.rgb = srgb_gamma_from_linear(tex.rgb);
#endif
    v_rgba_gamma *= tex;
#endif
}
)glsl";

// Glyph colour is scaled by coverage alone and `b` by alpha too, so the vertex colour has to be
// premultiplied. `d` is derived before the branch, as derivatives are undefined inside non-uniform
// control flow. `u_font` above 0.5 turns the filter on, above 1.5 gives each channel its own
// coverage, above 2.5 reverses their order. The LCD weights add up to one: taps 0, 0, 1, 1, 1 give
// left 0.125, middle 0.875, right 1, where greyscale averages the inner three to 0.667. Off the
// glyph rows `b` stays `o.a`, so both blend sources agree. Dithering moves a channel by under half
// an 8-bit step, leaving exact values unchanged.
inline constexpr const char* kFragment = R"glsl(
uniform sampler2D u_sampler;
#if LCD_TEXT
uniform float u_font;
#else
// Where the glyph rows begin (v), or infinity for a texture without glyphs:
// one value, so the compiled filter reads one uniform instead of two.
uniform float u_glyph_rows;
#endif
uniform vec2 u_font_texel;
// The glyph filter's texel grid: the atlas's width and height in texels, and
// their inverses. Read from the sampler where the dialect can (a prefix may set
// it): a software renderer reads a uniform past the first one lane by lane.
#ifndef SIZE_FROM_SAMPLER
#define SIZE_FROM_SAMPLER NEW_SHADER_INTERFACE
#endif
#if SIZE_FROM_SAMPLER
vec4 atlas_texels() {
    vec2 size = vec2(textureSize(u_sampler, 0));
    return vec4(size, 1.0 / size);
}
#else
uniform vec4 u_atlas_texels;
vec4 atlas_texels() { return u_atlas_texels; }
#endif
// Only the LCD filter blends by a second colour; without it each channel's
// share of the pixel is the alpha, blended by one source (a smaller program).
#define SECOND_BLEND_SOURCE (DUAL_SOURCE && LCD_TEXT)
#if NEW_SHADER_INTERFACE
SCREEN_LINEAR in vec4 v_rgba_gamma;
SCREEN_LINEAR in vec2 v_tc;
#if SECOND_BLEND_SOURCE
layout(location = 0, index = 0) out vec4 out_color;
layout(location = 0, index = 1) out vec4 out_blend;
#else
out vec4 out_color;
#endif
#define SAMPLE(uv) texture(u_sampler, uv)
#else
varying vec4 v_rgba_gamma;
varying vec2 v_tc;
#define SAMPLE(uv) texture2D(u_sampler, uv)
#endif

// Text on whole pixels samples its texels' centres, one texel apart, but the
// interpolated point lies a hair off by an amount that depends on where the
// glyph is in the atlas, and the sampler then mixes in a 256th of a neighbour:
// within 1/64 of a texel, the point and the step are put exactly there.
vec2 on_texel_centre(vec2 uv, vec4 grid) {
    vec2 p = uv * grid.xy - 0.5;
    vec2 r = floor(p + 0.5);
    vec2 centre = (r + 0.5) * grid.zw;
    return vec2(abs(p.x - r.x) < 1.0 / 64.0 ? centre.x : uv.x, abs(p.y - r.y) < 1.0 / 64.0 ? centre.y : uv.y);
}

vec2 one_texel_across(vec2 d, vec4 grid) {
    vec2 texels = d * grid.xy;
    return abs(texels.x - 1.0) < 1.0 / 64.0 && abs(texels.y) < 1.0 / 64.0 ? vec2(grid.z, 0.0) : d;
}

float coverage_at(vec2 uv) {
    return pow(SAMPLE(uv).a, 1.0 / 0.45);
}

float interleaved_gradient_noise(vec2 n) {
    float f = 0.06711056 * n.x + 0.00583715 * n.y;
    return fract(52.9829189 * fract(f));
}

void main() {
#if PLAIN_PICTURE
    // Nothing but the sample: no colour conversion, and drawn unblended.
#if NEW_SHADER_INTERFACE
    out_color = SAMPLE(v_tc);
#else
    gl_FragColor = SAMPLE(v_tc);
#endif
#else
    vec4 c = v_rgba_gamma;
#if CONSTANT_TEXEL
    vec4 o = c;
#else
    vec2 t = texel_point(v_tc);
    vec4 tex = SAMPLE(t);
#if SRGB_TEXTURES
    tex.rgb = srgb_gamma_from_linear(tex.rgb);
#endif
    vec4 o = c * tex;
#endif
    vec3 b = vec3(o.a);

#if TEXT_COVERAGE
#if DUAL_SOURCE
    vec2 d = dFdx(t) / 3.0;
#else
    vec2 d = vec2(u_font_texel.x, 0.0);
#endif

#if LCD_TEXT
    if (u_font > 0.5 && t.y >= u_font_texel.y) {
#else
    if (t.y >= u_glyph_rows) {
#endif
        vec4 grid = atlas_texels();
        t = on_texel_centre(t, grid);
        d = one_texel_across(d, grid);
        float s2 = coverage_at(t - d);
        float s3 = coverage_at(t);
        float s4 = coverage_at(t + d);
        vec3 cov;
#if LCD_TEXT
        float s1 = coverage_at(t - 2.0 * d);
        float s5 = coverage_at(t + 2.0 * d);
        if (u_font > 1.5 && v_tc.y >= 0.0) {
            float left = 0.125 * (s1 + s3) + 0.75 * s2;
            float middle = 0.125 * (s2 + s4) + 0.75 * s3;
            float right = 0.125 * (s3 + s5) + 0.75 * s4;
            cov = u_font > 2.5 ? vec3(right, middle, left) : vec3(left, middle, right);
        } else
#endif
        {
            cov = vec3((s2 + s3 + s4) / 3.0);
        }
        cov = pow(cov, vec3(v_tc.x >= 2.0 ? 1.0 : 0.40));
        b = c.a * cov;
#if DUAL_SOURCE && !SECOND_BLEND_SOURCE
        o = vec4(c.rgb * cov, b.r);  // b's three are one: the share the second source would carry
#else
        o = vec4(c.rgb * cov, (b.r + b.g + b.b) / 3.0);
#endif
    }
#endif

#if DITHERING
    float n = interleaved_gradient_noise(gl_FragCoord.xy);
    o.rgb += vec3((n - 0.5) * 0.95 / 255.0);
#endif

#if NEW_SHADER_INTERFACE
    out_color = o;
#if SECOND_BLEND_SOURCE
    out_blend = vec4(b, o.a);
#endif
#else
    gl_FragColor = o;
#endif
#endif
}
)glsl";

}  // namespace ondrel_gl::shader_source
