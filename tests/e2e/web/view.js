// The page as a person meets it, read through the browser's accessibility
// tree and layout (Chrome DevTools Protocol): each element's role, name,
// value, focus, the box it shows in, and the text it renders.
export async function session(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('DOM.enable');
  await cdp.send('Accessibility.enable');
  return cdp;
}

async function boxOf(cdp, backendNodeId) {
  try {
    const { model } = await cdp.send('DOM.getBoxModel', { backendNodeId });
    const q = model.border, xs = [q[0], q[2], q[4], q[6]], ys = [q[1], q[3], q[5], q[7]];
    const x = Math.min(...xs), y = Math.min(...ys);
    const w = Math.max(...xs) - x, h = Math.max(...ys) - y;
    return w > 0 && h > 0 ? { x: Math.round(x), y: Math.round(y), w: Math.round(w), h: Math.round(h) } : null;
  } catch {
    return null;  // not rendered
  }
}

// The elements of the given roles (all when none) that are exposed and show
// a box of their own.
export async function elements(cdp, roles) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const out = [];
  for (const n of nodes) {
    const role = n.role?.value;
    if (n.ignored || !n.backendDOMNodeId || (roles && !roles.includes(role))) continue;
    const props = Object.fromEntries((n.properties || []).map((p) => [p.name, p.value?.value]));
    const box = await boxOf(cdp, n.backendDOMNodeId);
    if (!box) continue;
    out.push({
      role,
      name: n.name?.value ?? '',
      value: n.value?.value ?? '',
      focused: !!props.focused,
      props,
      box,
      node: n.backendDOMNodeId,
    });
  }
  return out;
}

// The text an element renders, with its line breaks and spaces as shown.
export async function renderedText(cdp, backendNodeId) {
  const { object } = await cdp.send('DOM.resolveNode', { backendNodeId });
  const { result } = await cdp.send('Runtime.callFunctionOn', {
    objectId: object.objectId,
    functionDeclaration: 'function () { return this.innerText; }',
    returnByValue: true,
  });
  return result.value ?? '';
}

// The element a click at x, y would reach.
export async function nodeAt(cdp, x, y) {
  try {
    const { backendNodeId } = await cdp.send('DOM.getNodeForLocation', { x, y, includeUserAgentShadowDOM: false });
    return backendNodeId;
  } catch {
    return 0;
  }
}

export const inside = (a, b) => a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
export const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
export const contains = (r, x, y) => x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
export const showRect = (r) => (r ? `${r.x},${r.y} ${r.w}x${r.h}` : 'none');
