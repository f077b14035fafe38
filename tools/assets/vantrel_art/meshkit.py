"""Building triangle meshes from clean shapes and writing them as text .x files for the engine.

A mesh is a set of parts per material. Shapes come from a few generators (bevelled boxes, lathed
profiles, tubes between two points) that give each face its normal and texture coordinates, and
parts are moved with 4x4 matrices. Conventions of the engine: left-handed coordinates (x right,
y up, z forward), a triangle faces its viewer when its corners run clockwise; every generator
checks the winding against the normal it meant, so no face ends up inside out.

Normals: the engine does not renormalise normals of a scaled node unless the node asks for it,
so `XMesh.write(normal_scale=s)` stores normals of length s for a mesh shown at uniform scale s.
"""
import math

import numpy as np


class Part:
    def __init__(self, positions, normals, uvs, triangles):
        self.p = np.asarray(positions, dtype=np.float64).reshape(-1, 3)
        self.n = np.asarray(normals, dtype=np.float64).reshape(-1, 3)
        self.uv = np.asarray(uvs, dtype=np.float64).reshape(-1, 2)
        self.t = np.asarray(triangles, dtype=np.int64).reshape(-1, 3)

    def copy(self):
        return Part(self.p.copy(), self.n.copy(), self.uv.copy(), self.t.copy())

    def transformed(self, m):
        """A copy moved by the 4x4 matrix m (column vectors: p' = m @ [p, 1])."""
        m = np.asarray(m, dtype=np.float64)
        p = self.p @ m[:3, :3].T + m[:3, 3]
        inv_t = np.linalg.inv(m[:3, :3]).T
        n = self.n @ inv_t.T
        n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-12)
        t = self.t
        if np.linalg.det(m[:3, :3]) < 0:  # a mirror turns the winding over
            t = t[:, ::-1]
        return Part(p, n, self.uv.copy(), t.copy())


def merge(parts):
    parts = [p for p in parts if len(p.t)]
    if not parts:
        return Part(np.zeros((0, 3)), np.zeros((0, 3)), np.zeros((0, 2)), np.zeros((0, 3)))
    offsets = np.cumsum([0] + [len(p.p) for p in parts[:-1]])
    return Part(np.vstack([p.p for p in parts]), np.vstack([p.n for p in parts]), np.vstack([p.uv for p in parts]),
                np.vstack([p.t + o for p, o in zip(parts, offsets)]))


# ---------------------------------------------------------------------------------------------
# Matrices

def translate(x, y, z):
    m = np.eye(4)
    m[:3, 3] = (x, y, z)
    return m


def scale(sx, sy=None, sz=None):
    sy = sx if sy is None else sy
    sz = sx if sz is None else sz
    return np.diag([sx, sy, sz, 1.0])


def rotate(axis, degrees):
    """Rotation about x, y or z by the engine's convention (degrees, as a node's rotation)."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    m = np.eye(4)
    if axis == "x":
        m[1:3, 1:3] = [[c, -s], [s, c]]
    elif axis == "y":
        m[0, 0], m[0, 2], m[2, 0], m[2, 2] = c, s, -s, c
    else:
        m[0:2, 0:2] = [[c, -s], [s, c]]
    return m


def chain(*ms):
    out = np.eye(4)
    for m in ms:
        out = out @ m
    return out


# ---------------------------------------------------------------------------------------------
# Faces

def _facing(tris, positions, normals):
    """Orders each triangle clockwise as seen from the side its vertex normals point to."""
    a, b, c = positions[tris[:, 0]], positions[tris[:, 1]], positions[tris[:, 2]]
    cross = np.cross(b - a, c - a)
    want = normals[tris[:, 0]] + normals[tris[:, 1]] + normals[tris[:, 2]]
    flip = np.einsum("ij,ij->i", cross, want) < 0
    tris = tris.copy()
    tris[flip] = tris[flip][:, ::-1]
    return tris


def quad(corners, normal, uvs):
    """A flat quad (4 corners in order round it) with one normal."""
    p = np.asarray(corners, dtype=np.float64)
    n = np.tile(np.asarray(normal, dtype=np.float64) / np.linalg.norm(normal), (4, 1))
    t = _facing(np.array([[0, 1, 2], [0, 2, 3]]), p, n)
    return Part(p, n, uvs, t)


def polygon(points, normal, uv_of):
    """A flat convex polygon as a fan; uv_of(point) gives each corner's texture coordinate."""
    p = np.asarray(points, dtype=np.float64)
    n = np.tile(np.asarray(normal, dtype=np.float64) / np.linalg.norm(normal), (len(p), 1))
    t = np.array([[0, i, i + 1] for i in range(1, len(p) - 1)])
    return Part(p, n, [uv_of(q) for q in p], _facing(t, p, n))


def box(sx, sy, sz, bevel=0.0, uv_scale=1.0 / 256.0, centre=(0.0, 0.0, 0.0)):
    """A box of full sizes sx, sy, sz with flat faces, its 12 edges and 8 corners cut by `bevel`.
    Texture coordinates follow the faces at uv_scale per unit (box mapping)."""
    hx, hy, hz = sx / 2.0, sy / 2.0, sz / 2.0
    e = min(bevel, hx * 0.9, hy * 0.9, hz * 0.9)
    parts = []
    h = np.array([hx, hy, hz])

    def uv_for(axis):
        # Project on the two axes other than `axis`.
        others = [i for i in range(3) if i != axis]
        return lambda q: (q[others[0]] * uv_scale, -q[others[1]] * uv_scale)

    for axis in range(3):
        for sign in (-1.0, 1.0):
            o = [i for i in range(3) if i != axis]
            pts = []
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                q = np.zeros(3)
                q[axis] = sign * h[axis]
                q[o[0]] = du * (h[o[0]] - e)
                q[o[1]] = dv * (h[o[1]] - e)
                pts.append(q)
            n = np.zeros(3)
            n[axis] = sign
            parts.append(polygon(pts, n, uv_for(axis)))
    if e > 0:
        # Edge strips.
        for a in range(3):
            for b in range(a + 1, 3):
                c = 3 - a - b
                for sa in (-1.0, 1.0):
                    for sb in (-1.0, 1.0):
                        pts = []
                        for sc in (-1.0, 1.0):
                            q1 = np.zeros(3)
                            q1[a], q1[b], q1[c] = sa * h[a], sb * (h[b] - e), sc * (h[c] - e)
                            q2 = np.zeros(3)
                            q2[a], q2[b], q2[c] = sa * (h[a] - e), sb * h[b], sc * (h[c] - e)
                            pts += [q1, q2]
                        pts = [pts[0], pts[1], pts[3], pts[2]]
                        n = np.zeros(3)
                        n[a], n[b] = sa, sb
                        parts.append(polygon(pts, n, uv_for(c if c != 1 else a)))
        # Corners.
        for sx_ in (-1.0, 1.0):
            for sy_ in (-1.0, 1.0):
                for sz_ in (-1.0, 1.0):
                    s = np.array([sx_, sy_, sz_])
                    pts = []
                    for axis in range(3):
                        q = s * (h - e)
                        q[axis] = s[axis] * h[axis]
                        pts.append(q)
                    parts.append(polygon(pts, s, uv_for(1)))
    part = merge(parts)
    part.p += np.asarray(centre, dtype=np.float64)
    return part


def lathe(profile, segments, uv_repeat=1.0, start=0.0, sweep=360.0, smooth=False):
    """A surface of revolution about the z axis. `profile` is a list of (radius, z) points; each
    profile edge becomes a ring of quads with its own (flat across the profile, smooth around)
    normal, so bevels stay crisp. u runs uv_repeat times round, v along the profile length."""
    prof = np.asarray(profile, dtype=np.float64)
    lengths = np.concatenate([[0.0], np.cumsum(np.linalg.norm(np.diff(prof, axis=0), axis=1))])
    total = max(lengths[-1], 1e-9)
    ang = np.radians(start + sweep * np.arange(segments + 1) / segments)
    cos, sin = np.cos(ang), np.sin(ang)
    parts = []
    centre = prof.mean(axis=0)
    for k in range(len(prof) - 1):
        (r0, z0), (r1, z1) = prof[k], prof[k + 1]
        dr, dz = r1 - r0, z1 - z0
        # Profile-plane normal of the edge, pointing away from the profile's middle.
        nr, nz = dz, -dr
        mid = np.array([(r0 + r1) / 2, (z0 + z1) / 2])
        if np.dot([nr, nz], mid - centre) < 0:
            nr, nz = -nr, -nz
        ln = math.hypot(nr, nz) or 1.0
        nr, nz = nr / ln, nz / ln
        p = np.zeros((2 * (segments + 1), 3))
        n = np.zeros_like(p)
        uv = np.zeros((2 * (segments + 1), 2))
        for j, (r, z, l) in enumerate(((r0, z0, lengths[k]), (r1, z1, lengths[k + 1]))):
            sl = slice(j * (segments + 1), (j + 1) * (segments + 1))
            p[sl, 0], p[sl, 1], p[sl, 2] = r * cos, r * sin, z
            n[sl, 0], n[sl, 1], n[sl, 2] = nr * cos, nr * sin, nz
            uv[sl, 0] = uv_repeat * np.arange(segments + 1) / segments
            uv[sl, 1] = l / total
        i = np.arange(segments)
        a, b, c, d = i, i + 1, i + segments + 2, i + segments + 1
        t = np.vstack([np.stack([a, b, c], 1), np.stack([a, c, d], 1)])
        parts.append(Part(p, n, uv, _facing(t, p, n)))
    return merge(parts)


def cylinder(radius, length, segments=16, caps=True, uv_repeat=1.0, bevel=0.0):
    """A cylinder along z from -length/2 to length/2 (optionally with bevelled, capped ends)."""
    h = length / 2.0
    e = min(bevel, radius * 0.5, h * 0.5)
    prof = []
    if caps:
        prof.append((0.0, -h))
    prof += [(radius - e, -h), (radius, -h + e)] if e > 0 else [(radius, -h)]
    prof += [(radius, h - e), (radius - e, h)] if e > 0 else [(radius, h)]
    if caps:
        prof.append((0.0, h))
    part = lathe(prof, segments, uv_repeat)
    return part


def beam(a, b, width, height=None, bevel=0.0, uv_scale=1.0 / 256.0, up=(0.0, 1.0, 0.0)):
    """A box running from point a to point b, `width` across and `height` high."""
    a = np.asarray(a, dtype=np.float64)
    b = np.asarray(b, dtype=np.float64)
    height = width if height is None else height
    d = b - a
    length = np.linalg.norm(d)
    z = d / length
    upv = np.asarray(up, dtype=np.float64)
    if abs(np.dot(upv, z)) > 0.95:
        upv = np.array([1.0, 0.0, 0.0])
    x = np.cross(upv, z)
    x /= np.linalg.norm(x)
    y = np.cross(z, x)
    m = np.eye(4)
    m[:3, 0], m[:3, 1], m[:3, 2], m[:3, 3] = x, y, z, (a + b) / 2.0
    return box(width, height, length, bevel=bevel, uv_scale=uv_scale).transformed(m)


def rod(a, b, radius, segments=8, uv_repeat=1.0):
    """A cylinder from a to b."""
    a = np.asarray(a, dtype=np.float64)
    b = np.asarray(b, dtype=np.float64)
    d = b - a
    length = np.linalg.norm(d)
    z = d / length
    upv = np.array([0.0, 1.0, 0.0]) if abs(z[1]) < 0.95 else np.array([1.0, 0.0, 0.0])
    x = np.cross(upv, z)
    x /= np.linalg.norm(x)
    y = np.cross(z, x)
    m = np.eye(4)
    m[:3, 0], m[:3, 1], m[:3, 2], m[:3, 3] = x, y, z, (a + b) / 2.0
    return cylinder(radius, length, segments, caps=True, uv_repeat=uv_repeat).transformed(m)


def sphere(radius, segments=16, rings=8):
    prof = [(radius * math.sin(math.pi * i / rings), -radius * math.cos(math.pi * i / rings)) for i in range(rings + 1)]
    part = lathe(prof, segments)
    # Smooth the normals across the profile too: a sphere's normal is its position.
    part.n = part.p / np.maximum(np.linalg.norm(part.p, axis=1, keepdims=True), 1e-12)
    return part


def truss(a, b, width, bays, chord, strut):
    """A square lattice girder from a to b: four chords, square frames and zigzag braces."""
    a = np.asarray(a, dtype=np.float64)
    b = np.asarray(b, dtype=np.float64)
    d = b - a
    z = d / np.linalg.norm(d)
    upv = np.array([0.0, 1.0, 0.0]) if abs(z[1]) < 0.95 else np.array([1.0, 0.0, 0.0])
    x = np.cross(upv, z)
    x /= np.linalg.norm(x)
    y = np.cross(z, x)
    h = width / 2.0
    corners = [x * cx + y * cy for cx, cy in ((-h, -h), (h, -h), (h, h), (-h, h))]
    parts = [beam(a + c, b + c, chord, bevel=chord * 0.2) for c in corners]
    frames = [a + d * (i / bays) for i in range(bays + 1)]
    for i, f in enumerate(frames):
        for k in range(4):
            parts.append(beam(f + corners[k], f + corners[(k + 1) % 4], strut))
        if i < bays:
            g = frames[i + 1]
            for k in range(4):
                k1 = (k + 1) % 4
                if (i + k) % 2:
                    parts.append(beam(f + corners[k], g + corners[k1], strut * 0.8))
                else:
                    parts.append(beam(f + corners[k1], g + corners[k], strut * 0.8))
    return merge(parts)


# ---------------------------------------------------------------------------------------------
# Materials and the .x writer

class Material:
    def __init__(self, name, diffuse=(1.0, 1.0, 1.0, 1.0), power=0.0, specular=(0.0, 0.0, 0.0),
                 emissive=(0.0, 0.0, 0.0), texture=None):
        self.name = name
        self.diffuse = diffuse
        self.power = power
        self.specular = specular
        self.emissive = emissive
        self.texture = texture


class XMesh:
    """Parts grouped by material, in the order the materials were first used (one engine mesh
    buffer per material)."""

    def __init__(self, name):
        self.name = name
        self.materials = []
        self.parts = {}

    def add(self, material, *parts):
        if material.name not in self.parts:
            self.materials.append(material)
            self.parts[material.name] = []
        self.parts[material.name].extend(parts)
        return self

    def add_all(self, other, m=None):
        for mat in other.materials:
            for part in other.parts[mat.name]:
                self.add(mat, part.transformed(m) if m is not None else part)
        return self

    def merged(self):
        return [(mat, merge(self.parts[mat.name])) for mat in self.materials]

    def triangle_count(self):
        return sum(len(p.t) for _, p in self.merged())

    def bounds(self):
        pts = np.vstack([p.p for _, p in self.merged() if len(p.p)])
        return pts.min(axis=0), pts.max(axis=0)

    def write(self, normal_scale=1.0):
        """The mesh as a text .x file (xof 0303txt 0032)."""
        groups = [(mat, part) for mat, part in self.merged() if len(part.t)]
        for mat, part in groups:
            if len(part.p) > 65535:
                raise ValueError("%s: material %s has %d vertices (engine limit 65535)" %
                                 (self.name, mat.name, len(part.p)))
        offsets = np.cumsum([0] + [len(p.p) for _, p in groups[:-1]])
        P = np.vstack([p.p for _, p in groups])
        N = np.vstack([p.n for _, p in groups]) * normal_scale
        UV = np.vstack([p.uv for _, p in groups])
        T = np.vstack([p.t + o for (_, p), o in zip(groups, offsets)])
        M = np.concatenate([np.full(len(p.t), i) for i, (_, p) in enumerate(groups)])

        def rows(values, fmt, sep_last=";"):
            lines = [fmt % tuple(v) for v in values]
            return ",\n".join(lines) + sep_last

        out = ["xof 0303txt 0032", "", "Mesh %s {" % self.name, " %d;" % len(P)]
        out.append(rows(P, " %.4f;%.4f;%.4f;", ";"))
        out.append(" %d;" % len(T))
        out.append(rows(T, " 3;%d,%d,%d;", ";"))
        out += [" MeshNormals {", "  %d;" % len(N), rows(N, "  %.5f;%.5f;%.5f;", ";"), "  %d;" % len(T),
                rows(T, "  3;%d,%d,%d;", ";"), " }"]
        out += [" MeshTextureCoords {", "  %d;" % len(UV), rows(UV, "  %.5f;%.5f;", ";"), " }"]
        out += [" MeshMaterialList {", "  %d;" % len(groups), "  %d;" % len(T),
                ",\n".join("  %d" % m for m in M) + ";"]
        for mat, _ in groups:
            out.append("  Material %s {" % mat.name)
            out.append("   %.3f;%.3f;%.3f;%.3f;;" % tuple(mat.diffuse))
            out.append("   %.3f;" % mat.power)
            out.append("   %.3f;%.3f;%.3f;;" % tuple(mat.specular))
            out.append("   %.3f;%.3f;%.3f;;" % tuple(mat.emissive))
            if mat.texture:
                out.append('   TextureFilename { "%s"; }' % mat.texture)
            out.append("  }")
        out += [" }", "}", ""]
        return "\n".join(out)
