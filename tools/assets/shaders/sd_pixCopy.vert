// Copy pass, vertex stage: a full-target quad whose corners are already in clip space (-1..1);
// the texture matrix of stage 0 flips the render target being copied.
varying vec2 uv;

void main()
{
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
    uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
}
