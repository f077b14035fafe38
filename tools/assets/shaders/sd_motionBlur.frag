// Motion blur blend pass, fragment stage: the new blurred frame is the current scene with
// `strength` of the previous blurred frame mixed in, so older frames fade out geometrically.
// The constant callback sets `strength` and binds the two samplers to texture stages 0 and 1.
uniform sampler2D currentFrame;    // stage 0: this frame's scene
uniform sampler2D previousFrame;   // stage 1: the last blurred frame
uniform float strength;            // share of the previous frame, 0.3

varying vec2 uvCurrent;
varying vec2 uvPrevious;

void main()
{
    vec4 current = texture2D(currentFrame, uvCurrent);
    vec4 previous = texture2D(previousFrame, uvPrevious);
    gl_FragColor = mix(current, previous, strength);
}
