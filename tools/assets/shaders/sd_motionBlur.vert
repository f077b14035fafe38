// Motion blur blend pass, vertex stage: a full-target quad whose corners are already in clip
// space (-1..1). Both stages are render targets, so each gets its own flipping texture matrix
// (the quad has a single set of texture coordinates).
varying vec2 uvCurrent;
varying vec2 uvPrevious;

void main()
{
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
    uvCurrent = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
    uvPrevious = (gl_TextureMatrix[1] * gl_MultiTexCoord0).xy;
}
