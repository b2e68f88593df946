// Sharp scaling where the width is a whole factor and only rows blend: each window pixel is its
// column's intro pixel, and on an edge of two rows the two by how much of the window pixel each
// covers. Two nearest fetches and a mix cost a software rasterizer less than one linear fetch.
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
    // The window pixel's lower edge, in rows; a window pixel is source.y / view.y rows tall.
    float reach = place.y * source.y + 0.5 * source.y / view.y;
    // The rows' edge the window pixel reaches over, if any; else the row it lies on.
    float edge = floor(reach);
    float past = clamp((reach - edge) * view.y / source.y, 0.0, 1.0);
    vec4 above = texture2D(picture, vec2(place.x, (edge - 0.5) / source.y));
    vec4 below = texture2D(picture, vec2(place.x, (edge + 0.5) / source.y));
    gl_FragColor = mix(above, below, past);
}
