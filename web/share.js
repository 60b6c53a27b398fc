// Passing a landscape or a game to a friend by a link. The link carries the file itself,
// compressed (deflate) and written in the URL-safe base64 after the '#', so it never
// reaches a server: index.html#landscape=... for a landscape, play.html#game=... for a
// recorded game with the landscapes it was played on. What a link brings is checked as a
// file from the disk is before anything is kept, and a slot is replaced only when the
// player says so.
'use strict';

const ORB_SHARE = (() => {
  // A link's contents are never inflated past this: a landscape is 51,040 bytes, a game's
  // recording a few hundred kilobytes for an hour of play.
  const MOST_BYTES = 4 << 20;
  const FORMAT = 'deflate-raw';

  function toBase64Url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('the link is damaged (a stray character)');
    const padded = text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4);
    let binary;
    try {
      binary = atob(padded);
    } catch (e) {
      throw new Error('the link is damaged (cut short)');
    }
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function compress(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream(FORMAT));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Hardened: a link may hold anything; what it inflates to is read only up to `limit`
  // bytes, so that a small link cannot fill the memory.
  async function inflate(bytes, limit = MOST_BYTES) {
    const reader = new Blob([bytes]).stream()
      .pipeThrough(new DecompressionStream(FORMAT)).getReader();
    const parts = [];
    let total = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > limit) {
          reader.cancel().catch(() => {});
          throw new Error('the link holds more than a landscape or a game');
        }
        parts.push(value);
      }
    } catch (e) {
      if (/more than/.test(e.message)) throw e;
      throw new Error('the link is damaged (its contents do not unpack)');
    }
    const out = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  // The value of `name=` in a page address's fragment, or null.
  function fragment(name, hash = location.hash) {
    const prefix = '#' + name + '=';
    return hash.startsWith(prefix) ? hash.slice(prefix.length) : null;
  }

  function pageUrl(page, name, data) {
    const url = new URL(page, location.href);
    url.search = '';
    url.hash = name + '=' + data;
    return url.href;
  }

  async function landscapeLink(bytes) {
    return pageUrl('index.html', 'landscape', toBase64Url(await compress(bytes)));
  }

  // The landscape file a link carries; throws with the reason when there is none.
  async function landscapeFromLink(data) {
    const bytes = await inflate(fromBase64Url(data), ORB.LANDSCAPE_BYTES);
    if (bytes.length !== ORB.LANDSCAPE_BYTES) {
      throw new Error('the link holds ' + bytes.length + ' bytes, not a landscape file');
    }
    return bytes;
  }

  // A game: its recording (the --record script) and the landscapes it needs beside the
  // site's own, { script, landscapes: { landscp3: bytes } }.
  async function gameLink(game) {
    const landscapes = {};
    for (const [name, bytes] of Object.entries(game.landscapes || {})) {
      landscapes[name] = toBase64Url(bytes);
    }
    const text = JSON.stringify({ script: game.script, landscapes });
    return pageUrl('play.html', 'game',
                   toBase64Url(await compress(new TextEncoder().encode(text))));
  }

  async function gameFromLink(data) {
    const bytes = await inflate(fromBase64Url(data));
    let parsed;
    try {
      parsed = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
    } catch (e) {
      throw new Error('the link holds no game');
    }
    if (!parsed || typeof parsed.script !== 'string') throw new Error('the link holds no game');
    const landscapes = {};
    for (const [name, text] of Object.entries(parsed.landscapes || {})) {
      const slot = /^landscp([1-6])$/.exec(name);
      const file = typeof text === 'string' ? fromBase64Url(text) : null;
      if (!slot || !file || file.length !== ORB.LANDSCAPE_BYTES) {
        throw new Error('the link holds a damaged landscape');
      }
      landscapes[name] = file;
    }
    return { script: parsed.script, landscapes };
  }

  // Hands a link to the player: the device's own share sheet where there is one, and
  // always the link shown, selected, and copied where the browser allows.
  async function offerLink(link, title, field) {
    field.value = link;
    field.hidden = false;
    field.select();
    let copied = false;
    try {
      await navigator.clipboard.writeText(link);
      copied = true;
    } catch (e) {
      // No clipboard without the page's focus or permission: the field shows the link.
    }
    if (navigator.share && window.matchMedia('(pointer: coarse)').matches) {
      navigator.share({ title, url: link }).catch(() => {});
    }
    return copied;
  }

  function element(tag, parent, text) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }

  // The field that shows a link made on this page.
  function linkField(after) {
    let field = document.getElementById('share-link');
    if (!field) {
      field = document.createElement('input');
      field.id = 'share-link';
      field.readOnly = true;
      field.hidden = true;
      field.setAttribute('aria-label', 'The link');
      after.insertAdjacentElement('afterend', field);
    }
    return field;
  }

  // The landscapes page: a slot's landscape as a link.
  async function shareSlot(slot, bytes, status) {
    const link = await landscapeLink(bytes);
    const copied = await offerLink(link, ORB.description(bytes) || 'A landscape', linkField(status));
    status.textContent = 'The link to slot ' + slot + ' is below' +
        (copied ? ' and copied: ' : ': ') + 'whoever opens it is offered the landscape.';
  }

  // The landscapes page opened by a landscape's link: the landscape is shown and offered
  // for a slot of the player's choice; a slot that holds a landscape is replaced only
  // after a question. The link leaves the address once it has been taken or turned down.
  // options: { read(slot) -> bytes or null, replace(slot, bytes, done) -> promise,
  //            check(bytes) -> the reason a file is damaged, or null }
  async function takeLandscapeLinks(options) {
    let section = null;
    const forget = () => {
      if (section) section.remove();
      section = null;
      history.replaceState(null, '', location.pathname + location.search);
    };
    const offer = async () => {
      const data = fragment('landscape');
      if (data === null) return;
      if (section) section.remove();
      section = document.createElement('section');
      section.id = 'shared';
      const main = document.querySelector('main');
      main.insertBefore(section, main.querySelector('section'));
      element('h2', section, 'A landscape for you');
      let bytes;
      try {
        bytes = await landscapeFromLink(data);
        // Hardened: the same check as a file loaded from the disk, the programs' own.
        const problem = options.check(bytes);
        if (problem) throw new Error('a damaged landscape (' + problem + ')');
      } catch (e) {
        element('p', section, 'This link brings no landscape: ' + e.message + '.').className =
            'status refused';
        const close = element('button', section, 'Close');
        close.type = 'button';
        close.addEventListener('click', forget);
        return;
      }
      const what = element('p', section);
      element('span', what, 'The link brings the landscape ');
      element('strong', what, '\u201c' + (ORB.description(bytes) || 'without a description') +
              '\u201d').className = 'description';
      element('span', what, '.');
      const choose = element('p', section);
      const label = element('label', choose, 'Put it in slot ');
      const slots = element('select', label);
      slots.id = 'shared-slot';
      for (let slot = 1; slot <= ORB.SLOTS; ++slot) {
        const here = options.read(slot);
        const option = element('option', slots,
                               slot + ': ' + (here ? ORB.description(here) || '(no description)' : '(empty)'));
        option.value = slot;
      }
      // The first empty slot, or the last.
      slots.value = [1, 2, 3, 4, 5, 6].find((slot) => !options.read(slot)) || ORB.SLOTS;
      const put = element('button', choose, 'Put it in');
      put.type = 'button';
      put.id = 'shared-put';
      const no = element('button', choose, 'No, thank you');
      no.type = 'button';
      no.addEventListener('click', forget);
      const question = element('p', section);
      question.id = 'shared-question';
      question.hidden = true;

      const take = async (slot) => {
        forget();
        await options.replace(slot, bytes, '\u201c' + (ORB.description(bytes) || 'The landscape') +
                              '\u201d from the link is now slot ' + slot + '.');
      };
      put.addEventListener('click', async () => {
        const slot = Number(slots.value);
        const here = options.read(slot);
        if (!here || ORB.sameBytes(here, bytes)) {
          await take(slot);
          return;
        }
        question.textContent = '';
        question.hidden = false;
        element('span', question, 'Slot ' + slot + ' holds \u201c' +
                (ORB.description(here) || 'a landscape without a description') +
                '\u201d. Replace it with the landscape of the link? ');
        const replace = element('button', question, 'Replace slot ' + slot);
        replace.type = 'button';
        replace.id = 'shared-replace';
        replace.addEventListener('click', () => take(slot));
        const keep = element('button', question, 'Keep it');
        keep.type = 'button';
        keep.addEventListener('click', () => {
          question.hidden = true;
        });
      });
    };
    window.addEventListener('hashchange', offer);
    await offer();
  }

  return {
    toBase64Url, fromBase64Url, compress, inflate, fragment, landscapeLink, landscapeFromLink,
    gameLink, gameFromLink, offerLink, shareSlot, takeLandscapeLinks,
  };
})();
