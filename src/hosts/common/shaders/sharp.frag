// Sharp scaling: every intro pixel the same size, and a window pixel on an intro pixel's edge the
// two intro pixels in proportion to how much of it each covers. One linear fetch does the blend: at
// the edge moved by that share, the texture's linear filter mixes the two pixels in it.
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D picture;
uniform vec2 source;
uniform vec2 view;
varying vec2 place;

void main() {
    vec2 at = place * source;
    vec2 half_pixel = 0.5 * source / view;
    // The intro pixels' edge the window pixel reaches over, if any; else the pixel it lies on.
    vec2 edge = floor(at + half_pixel);
    vec2 past = clamp((at + half_pixel - edge) / (2.0 * half_pixel), 0.0, 1.0);
    gl_FragColor = texture2D(picture, (edge - 0.5 + past) / source);
}
