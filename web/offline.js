// Both pages start their service worker (sw.js), which keeps the site for use offline.
// Its own file is always fetched afresh, so a new build is found on the next load.
'use strict';

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch((error) => {
    console.warn('the site cannot be kept for use offline: ' + error.message);
  });
}
