// The picture on the page: the 640 x 480 picture in the place the program's
// front gives it in the stage's device pixels. At a whole number of device
// pixels per picture pixel it stays exact (the canvas holds the picture
// itself, enlarged by the browser without smoothing); fitted to a larger
// place it is enlarged by the next whole factor without smoothing, then
// reduced smoothly to the place, so every picture pixel stays as sharp as
// the other and the same size; smaller than the picture it is reduced
// smoothly, so its text stays readable. It is painted at the browser's
// animation frames, only when it changed.
const width = 640, height = 480;

export class Picture {
  // `roomChanged(width, height)` tells the program the stage's size in
  // device pixels.
  constructor(canvas, stage, roomChanged) {
    this.canvas = canvas;
    this.stage = stage;
    this.roomChanged = roomChanged;
    this.context = canvas.getContext('2d', { alpha: false });
    this.image = this.context.createImageData(width, height);
    this.source = document.createElement('canvas');
    this.source.width = width;
    this.source.height = height;
    this.sourceContext = this.source.getContext('2d', { alpha: false });
    this.enlarged = document.createElement('canvas');
    this.enlargedContext = null;
    this.place = null;
    this.enlarge = 1;
    this.dirty = false;
    // The first picture: the graphics mode's black screen, at once.
    this.context.fillStyle = '#000';
    this.context.fillRect(0, 0, canvas.width, canvas.height);
    window.addEventListener('resize', () => this.measure());
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(() => this.measure()).observe(stage);
  }

  // The stage's size, for the program to place the picture in.
  measure() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = this.stage.clientWidth || window.innerWidth, roomHeight = this.stage.clientHeight || window.innerHeight;
    this.roomChanged(Math.round(roomWidth * ratio), Math.round(roomHeight * ratio));
  }

  // Takes the place the program's view gives the picture.
  follow(view) {
    const place = [view.pictureX, view.pictureY, view.pictureWidth, view.pictureHeight, view.whole];
    if (this.place && place.every((value, i) => value === this.place[i])) return;
    this.place = place;
    const [x, y, placeWidth, placeHeight, whole] = place;
    if (placeWidth <= 0 || placeHeight <= 0) return;
    const { canvas } = this;
    const ratio = window.devicePixelRatio || 1;
    const canvasWidth = whole ? width : placeWidth, canvasHeight = whole ? height : placeHeight;
    if (canvas.width !== canvasWidth || canvas.height !== canvasHeight) {
      canvas.width = canvasWidth;
      canvas.height = canvasHeight;
    }
    this.whole = whole !== 0;
    this.enlarge = this.whole || placeWidth < width ? 1 : Math.ceil(placeWidth / width);
    if (this.enlarge > 1 && this.enlarged.width !== width * this.enlarge) {
      this.enlarged.width = width * this.enlarge;
      this.enlarged.height = height * this.enlarge;
      this.enlargedContext = this.enlarged.getContext('2d', { alpha: false });
      this.enlargedContext.imageSmoothingEnabled = false;
    }
    canvas.classList.toggle('smooth', !this.whole);
    canvas.style.width = placeWidth / ratio + 'px';
    canvas.style.height = placeHeight / ratio + 'px';
    canvas.style.left = Math.floor(x / ratio) + 'px';
    canvas.style.top = Math.floor(y / ratio) + 'px';
    this.dirty = true;
  }

  // Takes the RGBA bytes of a new picture; painted at the next paint().
  take(rgba) {
    this.image.data.set(rgba);
    this.dirty = true;
  }

  paint() {
    if (!this.dirty || !this.place) return;
    const { context, canvas } = this;
    if (this.whole) {
      context.putImageData(this.image, 0, 0);
    } else {
      this.sourceContext.putImageData(this.image, 0, 0);
      let from = this.source;
      if (this.enlarge > 1) {
        this.enlargedContext.drawImage(this.source, 0, 0, this.enlarged.width, this.enlarged.height);
        from = this.enlarged;
      }
      context.imageSmoothingEnabled = true;
      context.imageSmoothingQuality = 'high';
      context.drawImage(from, 0, 0, canvas.width, canvas.height);
    }
    this.dirty = false;
  }
}

export function toggleFullscreen(stage) {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(() => {});
  }
}
