// Nearest neighbour: the exact scale, and the whole factors of the integer one.
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 place;

void main() {
    gl_FragColor = texture2D(picture, place);
}
