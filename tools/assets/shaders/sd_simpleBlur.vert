// Instrument glow pass, vertex stage: the quad of a HUD instrument's 512 x 512 target.
// The quad arrives with its corners in clip space (-1..1) and texture coordinates 0..1 from the
// top left, so no matrix is applied. Its corners are pulled in to the instrument area, the part
// of the target the instruments draw into, with room for the glow: outside it the target keeps
// its clear colour (transparent), which is what the glow of nothing is, and software OpenGL
// shades 28 % of the pixels (a third of the cost of a whole-target pass on llvmpipe).
// AREA = vec4(0.0, 0.0, 512.0, 512.0) shades the whole target instead.
// The texture matrix of stage 0 flips the render target the instrument was drawn into; without
// it the picture comes out upside down.
varying vec2 uv;

const vec4 AREA = vec4(40.0, 40.0, 320.0, 300.0);   // left, top, right, bottom in target pixels
const float SIZE = 512.0;

void main()
{
    vec2 corner = gl_Vertex.xy * 0.5 + 0.5;                      // 0..1 from the bottom left
    vec2 pixel = vec2(mix(AREA.x, AREA.z, corner.x), mix(AREA.w, AREA.y, corner.y));
    gl_Position = vec4(pixel.x / SIZE * 2.0 - 1.0, 1.0 - pixel.y / SIZE * 2.0, 0.0, 1.0);
    vec2 tex = gl_MultiTexCoord0.xy;                             // 0..1 from the top left
    vec2 texel = vec2(mix(AREA.x, AREA.z, tex.x), mix(AREA.y, AREA.w, tex.y)) / SIZE;
    uv = (gl_TextureMatrix[0] * vec4(texel, 0.0, 1.0)).xy;
}
