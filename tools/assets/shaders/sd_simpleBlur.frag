// Instrument glow pass, fragment stage: the sharp instrument drawing plus a soft halo of its own
// light, written with a real alpha so the gauge lies over its panel instead of hiding it.
//
// Input: the instrument drawn with 2D lines, text and tapes onto transparent black. Blending
// onto black leaves premultiplied colour (rgb = colour * coverage) and alpha = coverage squared.
// Output: straight (not premultiplied) colour and alpha, as a GUI image drawn with its alpha
// channel expects. The halo is light: its alpha is its brightness, so over a dark panel it adds
// its colour instead of greying the panel.
uniform sampler2D drawTexture;
varying vec2 uv;

const float texel = 1.0 / 512.0;   // the instrument targets are always 512 x 512
const float glowGain = 1.7;        // halo brightness relative to the lines that cast it

void main()
{
    vec4 sharp = texture2D(drawTexture, uv);

    // Two rings of four taps, each between texels so that bilinear filtering averages four
    // texels: 9 fetches give a halo about 6 px wide (software OpenGL pays per fetch).
    vec4 nearRing =
        texture2D(drawTexture, uv + texel * vec2( 1.5,  1.5)) +
        texture2D(drawTexture, uv + texel * vec2(-1.5, -1.5)) +
        texture2D(drawTexture, uv + texel * vec2( 1.5, -1.5)) +
        texture2D(drawTexture, uv + texel * vec2(-1.5,  1.5));
    vec4 farRing =
        texture2D(drawTexture, uv + texel * vec2( 4.5,  0.5)) +
        texture2D(drawTexture, uv + texel * vec2(-4.5, -0.5)) +
        texture2D(drawTexture, uv + texel * vec2( 0.5, -4.5)) +
        texture2D(drawTexture, uv + texel * vec2(-0.5,  4.5));
    vec3 glow = (nearRing.rgb * 0.14 + farRing.rgb * 0.10) * glowGain;
    float glowAlpha = clamp(max(glow.r, max(glow.g, glow.b)), 0.0, 1.0);

    // Undo the squared alpha of the 2D drawing, then lay the sharp drawing over its halo
    // (premultiplied arithmetic) and turn the sum back into straight colour.
    float coverage = sqrt(sharp.a);
    vec3 colour = sharp.rgb + glow * (1.0 - coverage);
    float alpha = coverage + glowAlpha * (1.0 - coverage);
    gl_FragColor = vec4(min(colour / max(alpha, 0.0001), 1.0), alpha);
}
