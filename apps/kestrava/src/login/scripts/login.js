// Runs at document start in the login view's main frame. Hands the session
// token the service gives its own page to the program over window.ipc, with
// this view's capability; nothing here may break the page's own sign-in.
(function () {
  "use strict";
  var CAP = "__KESTRAVA_LOGIN_CAPABILITY__";
  var ORIGIN = "__KESTRAVA_WEB_ORIGIN__";
  var GATEWAY_DOMAIN = "__KESTRAVA_GATEWAY_DOMAIN__";
  var REMOTE_AUTH_HOST = "remote-auth-gateway." + GATEWAY_DOMAIN;
  try {
    if (window.top !== window || location.origin !== ORIGIN) return;
  } catch (e) { return; }

  var started = Date.now();
  var delivered = false, suspended = false, traced = 0, heldBack = 0;
  var seenTags = {};

  function post(text) {
    try { window.ipc.postMessage(text); } catch (e) {}
  }
  function diag(text) { post("diag:" + CAP + String(text).slice(0, 300)); }
  function note(text) { post("note:" + CAP + String(text).slice(0, 300)); }
  function environment(locale) {
    var zone = null;
    try { zone = Intl.DateTimeFormat().resolvedOptions().timeZone || null; } catch (e) {}
    var env = { languages: Array.prototype.slice.call(navigator.languages || []), zone: zone };
    if (locale !== undefined) env.locale = locale;
    post("env:" + CAP + JSON.stringify(env));
  }

  try {
    if (!sessionStorage.getItem("kestrava-login")) {
      localStorage.clear();
      sessionStorage.setItem("kestrava-login", "1");
    }
  } catch (e) {}

  function resolve(address) {
    try { return new URL(String(address), location.href); } catch (e) { return null; }
  }
  function apiPath(url) {
    if (!url || url.origin !== ORIGIN) return null;
    var m = /^\/api\/v\d+\/(.*)$/.exec(url.pathname);
    return m ? m[1] : null;
  }
  function isApi(address) { return apiPath(resolve(address)) !== null; }
  function isSignIn(address) {
    var rest = apiPath(resolve(address));
    return rest !== null && (rest.indexOf("auth/") === 0 || rest.indexOf("users/@me/remote-auth/login") === 0);
  }
  function isReporting(address) {
    var url = resolve(address);
    if (!url || url.origin !== ORIGIN) return false;
    return /^\/api\/v\d+\/(science|metrics)(\/|$)/.test(url.pathname) || /^\/error-reporting-proxy(\/|$)/.test(url.pathname);
  }
  function isGateway(address) {
    var url = resolve(address);
    if (!url || (url.protocol !== "wss:" && url.protocol !== "ws:")) return false;
    var host = url.hostname.toLowerCase();
    return host !== REMOTE_AUTH_HOST && host.length > GATEWAY_DOMAIN.length &&
      host.slice(-(GATEWAY_DOMAIN.length + 1)) === "." + GATEWAY_DOMAIN;
  }
  function sincePage() { return Date.now() - started; }

  function hex(buffer) {
    return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return ("0" + b.toString(16)).slice(-2); }).join("");
  }
  function postTag(token, where) {
    try {
      if (typeof token !== "string" || token.length < 16 || !crypto.subtle) return;
      var at = sincePage();
      crypto.subtle.digest("SHA-256", new TextEncoder().encode(token)).then(function (digest) {
        var tag = hex(digest).slice(0, 8);
        if (seenTags[tag]) return;
        seenTags[tag] = true;
        diag("login " + tag + " seen in " + where + " after " + at + " ms");
      }, function () {});
    } catch (e) {}
  }
  function deliver(token, source) {
    try {
      if (delivered || suspended || typeof token !== "string") return;
      if (token.length < 16 || token.length > 2048 || /\s/.test(token)) return;
      delivered = true;
      diag("signed in (" + source + ") after " + sincePage() + " ms");
      postTag(token, source);
      post(CAP + token);
    } catch (e) {}
  }

  function signInAnswer(status, text) {
    try {
      var body;
      try { body = JSON.parse(text); } catch (e) { return; }
      if (!body || typeof body !== "object" || Array.isArray(body)) return;
      if (typeof body.token === "string") {
        var actions = (Array.isArray(body.required_actions) ? body.required_actions : []).filter(function (a) {
          return typeof a === "string" && /^[A-Z_]{1,48}$/.test(a);
        });
        if (actions.length) diag("required actions: " + actions.join(", "));
        var settings = body.user_settings;
        if (!delivered && settings && typeof settings.locale === "string") environment(settings.locale);
        deliver(body.token, "login answer");
      } else if (typeof body.suspended_user_token === "string") {
        suspended = true;
        note("Discord has suspended this account. Log in on Discord's website to see why and to appeal.");
      } else if (body.mfa === true) {
        diag("a two-factor code was asked for");
      } else if (body.captcha_key !== undefined) {
        diag("a captcha was asked for");
      } else if (status >= 400) {
        diag("sign-in answer " + status + ": " + String(body.message));
      }
    } catch (e) {}
  }

  function traceApi(method, address) {
    if (!delivered || traced >= 25) return false;
    traced++;
    var url = resolve(address);
    diag((method ? String(method).toUpperCase() : "GET") + " " + url.pathname.replace(/\/\d{7,}/g, "/:id"));
    return true;
  }

  environment();
  diag("page " + location.pathname);
  try {
    var ua = navigator.userAgent, names = [];
    ["Chrome", "Edg", "Firefox", "Version"].forEach(function (n) {
      var m = new RegExp(n + "/([\\d.]+)").exec(ua);
      if (m) names.push(n + " " + m[1]);
    });
    var brands = navigator.userAgentData && navigator.userAgentData.brands;
    diag("browser: " + (names.join(", ") || "none") + "; brands: " +
      (brands && brands.length ? brands.map(function (b) { return b.brand + " " + b.version; }).join(", ") : "none"));
  } catch (e) {}

  // XMLHttpRequest
  try {
    var X = XMLHttpRequest.prototype, open = X.open, setHeader = X.setRequestHeader, send = X.send;
    X.open = function (method, address) {
      try { this.__kestrava = { method: method, address: String(address) }; } catch (e) {}
      return open.apply(this, arguments);
    };
    X.setRequestHeader = function (name, value) {
      try {
        var r = this.__kestrava;
        if (r && String(name).toLowerCase() === "authorization" && isApi(r.address)) {
          deliver(value, "page request");
          postTag(value, "page request");
        }
      } catch (e) {}
      return setHeader.apply(this, arguments);
    };
    X.send = function () {
      var xhr = this, r = xhr.__kestrava;
      try {
        if (r && isReporting(r.address)) {
          setTimeout(function () {
            try {
              Object.defineProperty(xhr, "readyState", { value: 4, configurable: true });
              Object.defineProperty(xhr, "status", { value: 0, configurable: true });
              ["readystatechange", "error", "loadend"].forEach(function (t) { xhr.dispatchEvent(new Event(t)); });
            } catch (e) {}
          }, 0);
          return;
        }
        if (r && isApi(r.address) && traceApi(r.method, r.address)) {
          xhr.addEventListener("loadend", function () { if (xhr.status >= 400) diag("answer " + xhr.status); });
        }
        if (r && isSignIn(r.address)) {
          xhr.addEventListener("loadend", function () {
            try { signInAnswer(xhr.status, typeof xhr.response === "string" ? xhr.response : xhr.responseText); } catch (e) {}
          });
        }
      } catch (e) {}
      return send.apply(this, arguments);
    };
  } catch (e) {}

  // fetch
  try {
    var realFetch = window.fetch;
    window.fetch = function (input, init) {
      var address, method, auth;
      try {
        address = input instanceof Request ? input.url : String(input);
        method = (init && init.method) || (input instanceof Request ? input.method : "GET");
        if (isReporting(address)) return Promise.reject(new TypeError("Failed to fetch"));
        if (isApi(address)) {
          var headers = new Headers((init && init.headers) || (input instanceof Request ? input.headers : undefined));
          auth = headers.get("authorization");
          if (auth) { deliver(auth, "page request"); postTag(auth, "page request"); }
        }
      } catch (e) {}
      var answer = realFetch.apply(this, arguments);
      try {
        if (isApi(address) && traceApi(method, address))
          answer.then(function (r) { if (r.status >= 400) diag("answer " + r.status); }, function () {});
        if (isSignIn(address))
          answer.then(function (r) {
            r.clone().text().then(function (t) { signInAnswer(r.status, t); }, function () {});
          }, function () {});
      } catch (e) {}
      return answer;
    };
  } catch (e) {}

  // Beacons
  try {
    if (navigator.sendBeacon) {
      var beacon = navigator.sendBeacon.bind(navigator);
      navigator.sendBeacon = function (address) {
        try { if (isReporting(address)) return false; } catch (e) {}
        return beacon.apply(null, arguments);
      };
    }
  } catch (e) {}

  // The page's own gateway session is held back.
  try {
    var wsSend = WebSocket.prototype.send;
    WebSocket.prototype.send = function (data) {
      try {
        if (isGateway(this.url)) {
          var op = "?";
          try {
            var m = JSON.parse(data);
            if (m && typeof m === "object") {
              op = m.op;
              if ((m.op === 2 || m.op === 6) && m.d && typeof m.d === "object") {
                deliver(m.d.token, "gateway");
                postTag(m.d.token, "gateway");
              }
            }
          } catch (e) {}
          if (heldBack < 6) { heldBack++; diag("held back gateway op " + op); }
          return;
        }
      } catch (e) {}
      return wsSend.apply(this, arguments);
    };
  } catch (e) {}

  // Passkeys: autofill off, other prompts traced.
  try {
    if (window.PublicKeyCredential) {
      PublicKeyCredential.isConditionalMediationAvailable = function () { return Promise.resolve(false); };
      if (PublicKeyCredential.getClientCapabilities) {
        var caps = PublicKeyCredential.getClientCapabilities.bind(PublicKeyCredential);
        PublicKeyCredential.getClientCapabilities = function () {
          return caps().then(function (c) { var copy = Object.assign({}, c); copy.conditionalGet = false; return copy; });
        };
      }
    }
    if (navigator.credentials && navigator.credentials.get) {
      var getCredential = navigator.credentials.get.bind(navigator.credentials);
      navigator.credentials.get = function (options) {
        try {
          if (options && options.publicKey) {
            if (options.mediation === "conditional")
              return Promise.reject(new DOMException("Passkey autofill isn't available.", "NotAllowedError"));
            diag("passkey prompt waiting");
            return getCredential(options).then(function (c) {
              diag("passkey " + (c ? "returned" : "not returned"));
              return c;
            }, function (err) {
              var text = "Passkey sign-in failed: " + (err && err.name) + " " + (err && err.message);
              if (err && (err.name === "NotAllowedError" || err.name === "AbortError")) diag(text);
              else note(text);
              throw err;
            });
          }
        } catch (e) {}
        return getCredential(options);
      };
    }
  } catch (e) {}

  window.addEventListener("load", function () {
    try {
      if (!window.PublicKeyCredential || !navigator.credentials)
        note("Passkeys aren't available here. Log in with the QR code or your email and password.");
    } catch (e) {}
  });
})();
