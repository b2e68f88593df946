// The look of mode 0x13 on a 31 kHz VGA monitor: each intro row drawn twice (double scan), each
// scan line a beam with dark edges, softened across by the beam's width, a bright beam a little
// wider and glowing into its neighbours. Light adds up linearly, so the sums are done on squared
// colours and the square root taken at the end.
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D picture;
uniform vec2 source;
varying vec2 place;

vec3 light(float x, float row) {
    vec3 c = texture2D(picture, vec2((x + 0.5) / source.x, (row + 0.5) / source.y)).rgb;
    return c * c;
}

void main() {
    vec2 at = place * source;
    float row = floor(at.y);
    // The distance from the centre of the nearer of the row's two scan lines, in scan lines.
    float across_line = fract(at.y * 2.0) - 0.5;

    // Along the line: a narrow Gaussian over the four nearest pixels.
    float x = at.x - 0.5;
    float left = floor(x);
    vec3 beam = vec3(0.0);
    float total = 0.0;
    for (int i = -1; i <= 2; ++i) {
        float cx = left + float(i);
        float w = exp(-2.5 * (x - cx) * (x - cx));
        beam += w * light(cx, row);
        total += w;
    }
    beam /= total;

    // Across the line: brighter beams are wider and fill more of the gap.
    vec3 width = mix(vec3(0.21), vec3(0.33), beam);
    vec3 profile = exp(-(across_line * across_line) / (2.0 * width * width));
    vec3 glow = 0.25 * (light(floor(at.x), row - 1.0) + light(floor(at.x), row + 1.0)) + 0.5 * beam;
    vec3 colour = 1.25 * beam * profile + 0.08 * glow;
    gl_FragColor = vec4(sqrt(min(colour, vec3(1.0))), 1.0);
}
