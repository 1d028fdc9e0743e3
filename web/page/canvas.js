// The picture on the page: a 640 x 480 canvas in the stage, scaled by the
// largest whole number of device pixels per picture pixel that fits, so it
// stays sharp; below 1 it shrinks to fit, smoothed, so its text stays
// readable (the picture goes through a canvas of the shown size, which the
// browser fills from the whole picture). It is painted at the browser's
// animation frames, only when it changed.
const width = 640, height = 480;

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
    this.smooth = false;
    this.dirty = false;
    this.fit();
    // The first picture: the graphics mode's black screen, at once.
    this.context.fillStyle = '#000';
    this.context.fillRect(0, 0, canvas.width, canvas.height);
    window.addEventListener('resize', () => this.fit());
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(() => this.fit()).observe(stage);
  }

  fit() {
    const { canvas, stage } = this;
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = stage.clientWidth || window.innerWidth, roomHeight = stage.clientHeight || window.innerHeight;
    const room = Math.min(roomWidth * ratio / width, roomHeight * ratio / height);
    const factor = room >= 1 ? Math.floor(room) : room;
    const cssWidth = width * factor / ratio, cssHeight = height * factor / ratio;
    this.smooth = factor < 1;
    const canvasWidth = this.smooth ? Math.max(1, Math.round(width * factor)) : width;
    const canvasHeight = this.smooth ? Math.max(1, Math.round(height * factor)) : height;
    if (canvas.width !== canvasWidth || canvas.height !== canvasHeight) {
      canvas.width = canvasWidth;
      canvas.height = canvasHeight;
    }
    canvas.classList.toggle('smooth', this.smooth);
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
    if (this.smooth) {
      this.sourceContext.putImageData(this.image, 0, 0);
      this.context.imageSmoothingEnabled = true;
      this.context.imageSmoothingQuality = 'high';
      this.context.drawImage(this.source, 0, 0, this.canvas.width, this.canvas.height);
    } else {
      this.context.putImageData(this.image, 0, 0);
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
