// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Kalvit's page: the window TForm1 with its four handlers and its keyboard
// rules, the flat hint, and the application's error box, over the core
// compiled to WebAssembly (KalvitCore, from kalvit-core.js).
"use strict";

(() => {
  // The application title: the error boxes' caption.
  const kApplicationTitle = "Tervelo--华氏与摄氏换算 V1.0";
  const kMaxCaption = 255;
  // Hint timing, in milliseconds.
  const kHintPause = 500;
  const kHintShortPause = 25;
  const kHintHidePause = 5000;

  // An error the core raised, with its message.
  class KalvitError extends Error {}

  // The core's C functions (web/kalvit_web.cpp) with JavaScript strings:
  // texts go in and come back as UTF-8 bytes with their length.
  class CoreText {
    constructor(module) {
      this.module = module;
      this.encoder = new TextEncoder();
      this.decoder = new TextDecoder();
    }

    WithBytes(text, call) {
      const bytes = this.encoder.encode(text);
      const at = this.module._malloc(Math.max(bytes.length, 1));
      if (at === 0) throw new KalvitError("Out of memory");
      try {
        this.module.HEAPU8.set(bytes, at);
        return call(at, bytes.length);
      } finally {
        this.module._free(at);
      }
    }

    LastText() {
      const at = this.module._KalvitText();
      return this.decoder.decode(this.module.HEAPU8.subarray(at, at + this.module._KalvitTextLength()));
    }

    // The target text for `source`, or null for an empty source; throws
    // KalvitError with the core's message.
    Convert(toFahrenheit, source, separator) {
      const outcome = this.WithBytes(source, (at, length) =>
        this.module._KalvitConvert(toFahrenheit ? 1 : 0, at, length, separator.charCodeAt(0)),
      );
      if (outcome === 0) return null;
      if (outcome === 1) return this.LastText();
      throw new KalvitError(this.LastText());
    }

    // The separator for a locale's decimal point ("," -> ",", "" -> ".").
    Separator(decimalPoint) {
      return String.fromCharCode(this.WithBytes(decimalPoint, (at, length) => this.module._KalvitSeparator(at, length)));
    }

    // The text an error box shows for `message`.
    FinalStop(message) {
      this.WithBytes(message, (at, length) => this.module._KalvitFinalStop(at, length));
      return this.LastText();
    }
  }

  // The decimal point of the browser's language, as Intl writes one half.
  function LocaleDecimalPoint() {
    const part = new Intl.NumberFormat().formatToParts(0.5).find((p) => p.type === "decimal");
    return part ? part.value : "";
  }

  const IsArrowKey = (key) => ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"].includes(key);
  const IsForwardArrow = (key) => key === "ArrowRight" || key === "ArrowDown";
  const HasCommandModifier = (event) => event.ctrlKey || event.altKey || event.metaKey;

  // The letter a key stands for, "A" to "Z", or "". With Alt the key's place
  // counts too, since Alt (Option) changes the character on some systems.
  function LetterOf(event) {
    if (/^[a-z]$/i.test(event.key)) return event.key.toUpperCase();
    const place = /^Key([A-Z])$/.exec(event.code);
    return event.altKey && place ? place[1] : "";
  }

  // The character a key with Ctrl, or Enter and Escape, types into a box on
  // Windows, where the program comes from: Ctrl+A to Ctrl+Z give codes 1 to 26,
  // Ctrl+Backspace gives DEL. null for keys that type nothing.
  function ControlCharacter(event) {
    if (event.altKey || event.metaKey) return null;
    if (event.key === "Enter") return "\r";
    if (event.key === "Escape") return "\x1b";
    if (!event.ctrlKey) return null;
    if (event.key === "Backspace") return "\x7f";
    const place = /^Key([A-Z])$/.exec(event.code);
    const key = place ? place[1] : event.key;
    if (key.length !== 1) return null;
    const code = key.toUpperCase().charCodeAt(0);
    return code >= 0x40 && code <= 0x5f ? String.fromCharCode(code & 0x1f) : null;
  }

  // Moves the caret of a single-line box one character (Up and Down act as
  // Left and Right there), extending the selection with Shift.
  function MoveCaret(edit, step, extend) {
    const start = edit.selectionStart;
    const end = edit.selectionEnd;
    const clamp = (at) => Math.min(Math.max(at, 0), edit.value.length);
    if (!extend) {
      const at = start !== end ? (step < 0 ? start : end) : clamp(start + step);
      edit.setSelectionRange(at, at);
      return;
    }
    const backward = edit.selectionDirection === "backward";
    const anchor = backward ? end : start;
    const focus = clamp((backward ? start : end) + step);
    edit.setSelectionRange(Math.min(anchor, focus), Math.max(anchor, focus), focus < anchor ? "backward" : "forward");
  }

  // Shows a conversion result: the text is set unless it is already the
  // text; a new text leaves the caret at the start with nothing selected.
  function ShowResult(edit, text) {
    if (edit.value === text) return;
    edit.value = text;
    edit.setSelectionRange(0, 0);
    edit.scrollLeft = 0;
  }

  // The flat hint: shown kHintPause after the pointer comes to rest on a
  // control with a hint (kHintShortPause when it moves on from one while a
  // hint shows), hidden after kHintHidePause or at any key, mouse button or
  // change of window. It is placed diagonally away from the pointer, towards
  // the centre of the screen, and kept inside the page.
  class TFlatHint {
    constructor(element) {
      this.element = element;
      this.text = element.querySelector(".text");
      this.control = null;
      this.pointer = null;
      this.showTimer = 0;
      this.hideTimer = 0;
    }

    Attach(root) {
      root.addEventListener("pointermove", (event) => this.Track(event));
      root.addEventListener("pointerover", (event) => this.Track(event));
      document.documentElement.addEventListener("pointerleave", () => this.Leave());
      for (const type of ["keydown", "pointerdown", "wheel"]) {
        document.addEventListener(type, () => this.Cancel(), { capture: true });
      }
      window.addEventListener("blur", () => this.Cancel());
    }

    Showing() {
      return !this.element.hidden;
    }

    Track(event) {
      if (event.pointerType === "touch") return;
      this.pointer = { x: event.clientX, y: event.clientY, screenX: event.screenX, screenY: event.screenY };
      const control = event.target instanceof Element ? event.target.closest("[data-hint]") : null;
      if (control === this.control) return;
      this.control = control;
      const pause = this.Showing() ? kHintShortPause : kHintPause;
      this.Hide();
      if (control) this.showTimer = setTimeout(() => this.Show(control), pause);
    }

    Leave() {
      this.control = null;
      this.Hide();
    }

    // Takes a hint away; it comes back only when the pointer enters a control.
    Cancel() {
      this.Hide();
    }

    Hide() {
      clearTimeout(this.showTimer);
      clearTimeout(this.hideTimer);
      this.element.hidden = true;
    }

    Show(control) {
      this.text.textContent = control.dataset.hint;
      this.element.hidden = false;
      this.Place();
      this.hideTimer = setTimeout(() => this.Hide(), kHintHidePause);
    }

    Place() {
      const pointer = this.pointer;
      const right = pointer.screenX - (screen.availLeft || 0) < screen.width / 2;
      const below = pointer.screenY - (screen.availTop || 0) < screen.height / 2;
      const gap = right && below ? 12 : 5;
      this.element.classList.toggle("left", !right);
      this.element.classList.toggle("above", !below);
      this.element.classList.toggle("below", below);
      const width = this.element.offsetWidth;
      const height = this.element.offsetHeight;
      const x = right ? pointer.x + gap : pointer.x - gap - width;
      const y = below ? pointer.y + gap : pointer.y - gap - height;
      const within = (at, size, room) => Math.max(0, Math.min(at, room - size));
      this.element.style.left = `${within(x, width, document.documentElement.clientWidth)}px`;
      this.element.style.top = `${within(y, height, document.documentElement.clientHeight)}px`;
    }
  }

  // The modal error box: the caption, the stop icon, the message and OK.
  // Enter, Space and Escape close it; Ctrl+C with nothing selected copies
  // the message. Closed, it gives the focus back to where it was.
  class TErrorBox {
    constructor(dialog, onClosed) {
      this.dialog = dialog;
      this.caption = dialog.querySelector("#ErrorCaption");
      this.message = dialog.querySelector("#ErrorMessage");
      this.ok = dialog.querySelector("#ErrorOk");
      this.onClosed = onClosed;
      this.ok.addEventListener("click", () => this.Close());
      dialog.addEventListener("cancel", (event) => {
        event.preventDefault();
        this.Close();
      });
      // Copy is enabled even with nothing selected, and then copies the message.
      dialog.addEventListener("beforecopy", (event) => event.preventDefault());
      dialog.addEventListener("copy", (event) => {
        if (!this.NothingSelected()) return;
        event.clipboardData.setData("text/plain", this.message.textContent);
        event.preventDefault();
      });
    }

    Open() {
      return this.dialog.open;
    }

    NothingSelected() {
      const selection = document.getSelection();
      return !selection || selection.isCollapsed || !this.dialog.contains(selection.anchorNode);
    }

    Show(caption, message) {
      this.caption.textContent = caption;
      this.message.textContent = message;
      this.message.scrollTop = 0;
      this.dialog.showModal();
      this.ok.focus();
    }

    Close() {
      if (this.dialog.open) this.dialog.close();
      this.onClosed();
    }
  }

  // The application object: it shows every error a handler lets escape, one
  // box at a time, and puts the focus back where it was afterwards.
  class TApplication {
    constructor() {
      this.core = null;
      this.form = null;
      this.pending = [];
      this.returnFocus = null;
      this.box = new TErrorBox(document.getElementById("ErrorBox"), () => this.BoxClosed());
    }

    Title() {
      return kApplicationTitle.slice(0, kMaxCaption);
    }

    Busy() {
      return this.box.Open();
    }

    HandleException(error) {
      const message = error instanceof Error ? error.message : String(error);
      this.pending.push(this.core ? this.core.FinalStop(message) : message);
      if (!this.box.Open()) this.ShowNext();
    }

    ShowNext() {
      if (!this.box.Open()) this.returnFocus = document.activeElement;
      this.box.Show(this.Title(), this.pending.shift());
    }

    BoxClosed() {
      if (this.pending.length > 0) {
        this.ShowNext();
        return;
      }
      const back = this.returnFocus;
      this.returnFocus = null;
      if (back && back !== document.body && this.form) this.form.RestoreFocus(back);
    }
  }

  // The window: its components by name, the four handlers of the conversion
  // panel, and the keyboard rules around them.
  class TForm1 {
    constructor(core, application) {
      this.core = core;
      this.application = application;
      for (const name of ["Form1", "Label1", "Label2", "Edit1", "Edit2", "FlatGroupBox1"]) {
        this[name] = document.getElementById(name);
      }
      for (const name of ["RadioButton1", "RadioButton2", "BitBtn1", "Announcer"]) {
        this[name] = document.getElementById(name);
      }
      this.FlatHint1 = new TFlatHint(document.getElementById("FlatHint1"));
      this.separator = ".";
      this.pointerFocus = null; // the box a mouse button is putting the focus into
      this.restoringFocus = false; // the focus comes back after the error box
      this.awayFocus = null; // the focused element while the browser window is inactive
      this.composing = null; // the box's text and selection before an input method's composition
      this.ReadDecimalSeparator();
      this.BindEvents();
    }

    // ------------------------------------------------------------ handlers

    BitBtn1Click(Sender) {
      const toFahrenheit = this.RadioButton1.checked;
      const source = toFahrenheit ? this.Edit1 : this.Edit2;
      const target = toFahrenheit ? this.Edit2 : this.Edit1;
      const result = this.core.Convert(toFahrenheit, source.value, this.separator);
      if (result === null) return;
      ShowResult(target, result);
      // Heard as well as seen: "华氏 98.6", also when the text was already there.
      this.Announce(`${target.getAttribute("aria-label")} ${result}`);
    }

    // The key filter of both boxes: digits, "-", "." and backspace pass;
    // every other character becomes the null character, which is dropped.
    Edit1KeyPress(Sender, Key) {
      const allowed = Key === "\b" || Key === "-" || Key === "." || (Key >= "0" && Key <= "9" && Key.length === 1);
      return allowed ? Key : "\0";
    }

    RadioButton1Click(Sender) {
      this.Edit1.focus();
      this.Edit1.select();
    }

    RadioButton2Click(Sender) {
      this.Edit2.focus();
      this.Edit2.select();
    }

    // ------------------------------------------------------------ events

    // The one place where an event reaches a handler: an error the handler
    // lets escape goes to the application object.
    Dispatch(handler) {
      try {
        handler();
      } catch (error) {
        this.application.HandleException(error);
      }
    }

    BindEvents() {
      this.BitBtn1.addEventListener("click", () => this.Dispatch(() => this.BitBtn1Click(this.BitBtn1)));
      this.RadioButton1.addEventListener("change", () => {
        if (this.RadioButton1.checked) this.Dispatch(() => this.RadioButton1Click(this.RadioButton1));
      });
      this.RadioButton2.addEventListener("change", () => {
        if (this.RadioButton2.checked) this.Dispatch(() => this.RadioButton2Click(this.RadioButton2));
      });
      for (const radio of [this.RadioButton1, this.RadioButton2]) {
        // A click on the checked button only gives it the focus.
        radio.closest("label").addEventListener("click", () => radio.focus());
      }
      for (const edit of [this.Edit1, this.Edit2]) this.BindEdit(edit);
      document.addEventListener("keydown", (event) => this.KeyDown(event));
      window.addEventListener("blur", (event) => {
        if (event.target === window) this.awayFocus = document.activeElement;
      });
      document.addEventListener("focusin", (event) => {
        if (event.target !== this.awayFocus) this.awayFocus = null;
      });
      window.addEventListener("languagechange", () => this.ReadDecimalSeparator());
      this.FlatHint1.Attach(this.Form1);
    }

    BindEdit(edit) {
      edit.addEventListener("beforeinput", (event) => this.Typed(edit, event));
      edit.addEventListener("compositionstart", () => {
        this.composing = { text: edit.value, start: edit.selectionStart, end: edit.selectionEnd };
      });
      edit.addEventListener("compositionend", (event) => this.Composed(edit, event));
      edit.addEventListener("mousedown", () => {
        if (document.activeElement !== edit) this.pointerFocus = edit;
      });
      edit.addEventListener("focus", () => this.EditFocused(edit));
    }

    // Every typed character passes the key filter; pasted and dropped text
    // does not (it is no key press).
    FilterTyped(edit, typed) {
      let accepted = "";
      for (const character of typed) {
        const key = this.Edit1KeyPress(edit, character);
        if (key !== "\0") accepted += key;
      }
      return accepted;
    }

    Typed(edit, event) {
      if (event.inputType !== "insertText" || event.data === null) return;
      const accepted = this.FilterTyped(edit, event.data);
      if (accepted === event.data) return;
      event.preventDefault();
      if (accepted !== "") edit.setRangeText(accepted, edit.selectionStart, edit.selectionEnd, "end");
    }

    // What an input method composed is typed too: it is put in filtered.
    Composed(edit, event) {
      const before = this.composing;
      this.composing = null;
      if (!before || event.data === null) return;
      const accepted = this.FilterTyped(edit, event.data);
      if (accepted === event.data) return;
      edit.value = before.text.slice(0, before.start) + accepted + before.text.slice(before.end);
      const caret = before.start + accepted.length;
      edit.setSelectionRange(caret, caret);
    }

    // A box that gets the focus other than by a mouse click, a return to the
    // browser window or the end of the error box has its whole text selected.
    EditFocused(edit) {
      const byPointer = this.pointerFocus === edit;
      const back = this.awayFocus === edit;
      this.pointerFocus = null;
      this.awayFocus = null;
      if (byPointer || back || this.restoringFocus) return;
      edit.select();
    }

    RestoreFocus(element) {
      this.restoringFocus = true;
      try {
        element.focus();
      } finally {
        this.restoringFocus = false;
      }
    }

    KeyDown(event) {
      if (this.application.Busy() || event.defaultPrevented) return;
      const target = this.AcceleratorTarget(event);
      if (target) {
        event.preventDefault();
        if (document.activeElement !== target) target.focus();
        return;
      }
      const focused = document.activeElement;
      if (event.key === "Tab" && !HasCommandModifier(event)) {
        this.CycleTab(event, focused);
      } else if (IsArrowKey(event.key) && !HasCommandModifier(event) && !event.shiftKey && this.TakesArrowsToWindow(focused)) {
        event.preventDefault();
        this.SelectNextSibling(focused, IsForwardArrow(event.key));
      } else if (focused === this.Edit1 || focused === this.Edit2) {
        this.EditKeyDown(focused, event);
      }
    }

    EditKeyDown(edit, event) {
      if ((event.key === "ArrowUp" || event.key === "ArrowDown") && !HasCommandModifier(event)) {
        event.preventDefault();
        MoveCaret(edit, event.key === "ArrowUp" ? -1 : 1, event.shiftKey);
        return;
      }
      const control = ControlCharacter(event);
      if (control !== null && this.FilterTyped(edit, control) === "") event.preventDefault();
    }

    // Alt+letter, or the plain letter where it cannot be typed (outside the
    // boxes), moves the focus to the box of the label with that letter. Only
    // the labels' letters act: the button's and the group box's never do.
    AcceleratorTarget(event) {
      const withAlt = event.altKey && !event.ctrlKey && !event.metaKey;
      const focused = document.activeElement;
      const plain = !HasCommandModifier(event) && focused !== this.Edit1 && focused !== this.Edit2;
      if (!withAlt && !plain) return null;
      const letter = LetterOf(event);
      if (letter === "") return null;
      for (const label of [this.Label1, this.Label2]) {
        const marked = label.querySelector("u");
        if (marked && marked.textContent.toUpperCase() === letter) {
          return document.getElementById(label.dataset.focusControl);
        }
      }
      return null;
    }

    // Tab and Shift+Tab cycle: the Celsius box, the Fahrenheit box, the
    // checked direction, the convert button, and round again.
    CycleTab(event, focused) {
      const chain = [this.Edit1, this.Edit2, this.RadioButton1.checked ? this.RadioButton1 : this.RadioButton2];
      chain.push(this.BitBtn1);
      const wrapsFrom = event.shiftKey ? chain[0] : chain[chain.length - 1];
      if (focused !== wrapsFrom) return;
      event.preventDefault();
      (event.shiftKey ? chain[chain.length - 1] : chain[0]).focus();
    }

    // The window's direct children in tab order.
    Children() {
      return [this.Edit1, this.Edit2, this.FlatGroupBox1, this.BitBtn1];
    }

    // The button and the group box hand arrow keys to the window.
    TakesArrowsToWindow(element) {
      return element === this.BitBtn1 || element === this.FlatGroupBox1;
    }

    // Arrow keys on the button or the group box move the focus among the
    // window's direct children, wrapping; the group box takes it too.
    SelectNextSibling(current, forward) {
      const children = this.Children();
      const at = children.indexOf(current);
      children[(at + (forward ? 1 : children.length - 1)) % children.length].focus();
    }

    ReadDecimalSeparator() {
      this.separator = this.core.Separator(LocaleDecimalPoint());
    }

    // Tells a screen reader the result: a new line in the live region, so
    // the same text again is spoken again.
    Announce(text) {
      const line = document.createElement("span");
      line.textContent = text;
      this.Announcer.replaceChildren(line);
    }

    Show() {
      this.Form1.inert = false;
      this.Edit1.focus();
      this.Edit1.select();
    }
  }

  async function LoadCore() {
    if (typeof KalvitCore !== "function") throw new Error("kalvit-core.js is missing");
    return new CoreText(await KalvitCore());
  }

  async function Start() {
    const application = new TApplication();
    try {
      application.core = await LoadCore();
    } catch (error) {
      application.HandleException(
        new Error(
          `The converter could not be loaded (${error instanceof Error ? error.message : error}). ` +
            "Serve this folder from a web server; a page opened as a file cannot load it.",
        ),
      );
      return;
    }
    application.form = new TForm1(application.core, application);
    application.form.Show();
  }

  Start();
})();
