// The picture on the page: the 640 x 480 picture scaled to its room. At the
// largest whole number of device pixels per picture pixel it stays exact
// (the canvas holds the picture itself, enlarged by the browser without
// smoothing); where that whole factor leaves much of the room unused, it is
// fitted: enlarged by the next whole factor without smoothing, then reduced
// smoothly to the room, so every picture pixel stays as sharp as the other
// and the same size; below 1 it shrinks to fit, smoothed, so its text stays
// readable. `z` switches between the fitted and the whole-factor picture.
// It is painted at the browser's animation frames, only when it changed.
const width = 640, height = 480;
// The whole factor is kept while it fills this much of the room's width or
// height; below, the picture is fitted.
const wholeEnough = 0.8;

// How the picture shows in a room of `roomWidth` x `roomHeight` device
// pixels: the canvas's size, the whole factor it is enlarged by first (1: the
// picture itself) and whether it is reduced smoothly.
export function layout(roomWidth, roomHeight, fitted) {
  const room = Math.min(roomWidth / width, roomHeight / height);
  const whole = Math.floor(room);
  if (room < 1) return { scale: room, enlarge: 1, smooth: true };
  if (!fitted || whole >= wholeEnough * room) return { scale: whole, enlarge: 1, smooth: false, whole: true };
  return { scale: room, enlarge: Math.ceil(room), smooth: true };
}

export class Picture {
  constructor(canvas, stage) {
    this.canvas = canvas;
    this.stage = stage;
    this.context = canvas.getContext('2d', { alpha: false });
    this.image = this.context.createImageData(width, height);
    this.source = document.createElement('canvas');
    this.source.width = width;
    this.source.height = height;
    this.sourceContext = this.source.getContext('2d', { alpha: false });
    this.enlarged = document.createElement('canvas');
    this.enlargedContext = null;
    this.fitted = true;
    this.shape = null;
    this.dirty = false;
    this.fit();
    // The first picture: the graphics mode's black screen, at once.
    this.context.fillStyle = '#000';
    this.context.fillRect(0, 0, canvas.width, canvas.height);
    window.addEventListener('resize', () => this.fit());
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(() => this.fit()).observe(stage);
  }

  // Fitted to the room, or at the largest whole factor.
  toggleFit() {
    this.fitted = !this.fitted;
    this.fit();
  }

  fit() {
    const { canvas, stage } = this;
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = stage.clientWidth || window.innerWidth, roomHeight = stage.clientHeight || window.innerHeight;
    const shape = layout(roomWidth * ratio, roomHeight * ratio, this.fitted);
    this.shape = shape;
    const canvasWidth = shape.whole ? width : Math.max(1, Math.round(width * shape.scale));
    const canvasHeight = shape.whole ? height : Math.max(1, Math.round(height * shape.scale));
    if (canvas.width !== canvasWidth || canvas.height !== canvasHeight) {
      canvas.width = canvasWidth;
      canvas.height = canvasHeight;
    }
    if (shape.enlarge > 1 && this.enlarged.width !== width * shape.enlarge) {
      this.enlarged.width = width * shape.enlarge;
      this.enlarged.height = height * shape.enlarge;
      this.enlargedContext = this.enlarged.getContext('2d', { alpha: false });
      this.enlargedContext.imageSmoothingEnabled = false;
    }
    const cssWidth = width * shape.scale / ratio, cssHeight = height * shape.scale / ratio;
    canvas.classList.toggle('smooth', shape.smooth);
    canvas.dataset.fit = shape.whole ? 'whole' : shape.enlarge > 1 ? 'fitted' : 'shrunk';
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.style.left = Math.floor((roomWidth - cssWidth) / 2) + 'px';
    canvas.style.top = Math.floor((roomHeight - cssHeight) / 2) + 'px';
    this.dirty = true;
  }

  // Takes the RGBA bytes of a new picture; painted at the next paint().
  take(rgba) {
    this.image.data.set(rgba);
    this.dirty = true;
  }

  paint() {
    if (!this.dirty) return;
    const { shape, context, canvas } = this;
    if (shape.whole) {
      context.putImageData(this.image, 0, 0);
    } else {
      this.sourceContext.putImageData(this.image, 0, 0);
      let from = this.source;
      if (shape.enlarge > 1) {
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

// The title and help stay out of the fullscreen view.
export function followFullscreen(picture) {
  document.addEventListener('fullscreenchange', () => {
    document.body.classList.toggle('fullscreen', document.fullscreenElement !== null);
    picture.fit();
  });
}
