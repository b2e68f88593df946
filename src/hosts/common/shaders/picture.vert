// The view's four corners; `place` runs 0..1 across the picture, 0 at its top left.
attribute vec2 corner;
varying vec2 place;

void main() {
    place = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
